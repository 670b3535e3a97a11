// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The module's entry points and its factory (versions 1 to 3), which offers
// one class: the plug-in's audio effect, whose object is its own controller.
#include <travesty/factory.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "body_factory.h"
#include "plugin_key.h"
#include "text.h"
#include "vendor.h"
#include "vst3_effect.h"
#include "vst3_text.h"

namespace {

// What the factory says of the class, read once from a body of the plug-in.
struct ClassFacts {
    char name[64];
    const char* subcategories;
    v3_tuid classId;
};

// The format's subcategories of each category.
const char* subcategoriesOf(EffectCategory category) {
    switch (category) {
        case EffectCategory::Filter: return "Fx|Filter|Stereo";
        case EffectCategory::Modulation: return "Fx|Modulation|Stereo";
        case EffectCategory::Chorus: return "Fx|Modulation|Stereo";  // the format files a chorus under modulation
        case EffectCategory::Dynamics: return "Fx|Dynamics|Stereo";
        case EffectCategory::StereoImage: return "Fx|Spatial|Stereo";
        case EffectCategory::Delay: return "Fx|Delay|Stereo";
    }
    return "Fx|Stereo";
}

// The class ID in the byte order of this platform's interface IDs (the
// format swaps the first three fields on Windows, as COM does).
void toTuid(const ClassId& id, v3_tuid out) {
    std::memcpy(out, id.bytes, 16);
#if V3_COM_COMPAT
    std::reverse(out, out + 4);
    std::reverse(out + 4, out + 6);
    std::reverse(out + 6, out + 8);
#endif
}

const ClassFacts* classFacts() {
    static const ClassFacts* facts = []() -> const ClassFacts* {
        static ClassFacts read{};
        try {
            const std::unique_ptr<EffectBody> body = createEffectBody();
            const EffectInfo& info = body->description();
            copyText(read.name, info.productName, sizeof(read.name));
            read.subcategories = subcategoriesOf(info.key.category);
            toTuid(classIdOf(info.key, info.productName), read.classId);
            return &read;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }();
    return facts;
}

constexpr const char* kCategory = "Audio Module Class";
constexpr int32_t kManyInstances = 0x7FFFFFFF;
constexpr int32_t kUnicodeFactory = 0x10;
constexpr const char* kSdkVersion = "VST 3.7";

struct Factory {
    static v3_result V3_API query(void* self, const v3_tuid iid, void** object) {
        if (object == nullptr) return V3_INVALID_ARG;
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_factory_iid) ||
            v3_tuid_match(iid, v3_plugin_factory_2_iid) || v3_tuid_match(iid, v3_plugin_factory_3_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    // The factory lives as long as the module: counting references is moot.
    static uint32_t V3_API ref(void*) { return 1; }
    static uint32_t V3_API unref(void*) { return 1; }

    static v3_result V3_API factoryInfo(void*, v3_factory_info* info) {
        if (info == nullptr) return V3_INVALID_ARG;
        std::memset(info, 0, sizeof(*info));
        copyText(info->vendor, kVendorText, sizeof(info->vendor));
        info->flags = kUnicodeFactory;
        return V3_OK;
    }
    static int32_t V3_API classCount(void*) { return classFacts() != nullptr ? 1 : 0; }
    static v3_result V3_API classInfo(void*, int32_t index, v3_class_info* info) {
        const ClassFacts* facts = classFacts();
        if (info == nullptr || index != 0 || facts == nullptr) return V3_INVALID_ARG;
        std::memset(info, 0, sizeof(*info));
        std::memcpy(info->class_id, facts->classId, sizeof(v3_tuid));
        info->cardinality = kManyInstances;
        copyText(info->category, kCategory, sizeof(info->category));
        copyText(info->name, facts->name, sizeof(info->name));
        return V3_OK;
    }
    static v3_result V3_API createInstance(void*, const v3_tuid classId, const v3_tuid iid, void** instance) {
        if (instance == nullptr) return V3_INVALID_ARG;
        *instance = nullptr;
        const ClassFacts* facts = classFacts();
        if (facts == nullptr || classId == nullptr || !v3_tuid_match(classId, facts->classId)) return V3_NO_INTERFACE;
        try {
            auto* effect = new Vst3Effect(createEffectBody());
            effect->ref();  // held while it is asked for the interface
            if (effect->ready()) *instance = effect->query(iid);
            effect->unref();
        } catch (const std::bad_alloc&) {
            return V3_NOMEM;
        }
        return *instance != nullptr ? V3_OK : V3_NO_INTERFACE;
    }
    static v3_result V3_API classInfo2(void* self, int32_t index, v3_class_info_2* info) {
        v3_class_info first;
        if (info == nullptr || classInfo(self, index, &first) != V3_OK) return V3_INVALID_ARG;
        std::memset(info, 0, sizeof(*info));
        std::memcpy(info->class_id, first.class_id, sizeof(v3_tuid));
        info->cardinality = first.cardinality;
        copyText(info->category, first.category, sizeof(info->category));
        copyText(info->name, first.name, sizeof(info->name));
        info->class_flags = 0;  // not distributable: component and controller are one object
        copyText(info->sub_categories, classFacts()->subcategories, sizeof(info->sub_categories));
        copyText(info->vendor, kVendorText, sizeof(info->vendor));
        copyText(info->version, SUITE_VERSION, sizeof(info->version));
        copyText(info->sdk_version, kSdkVersion, sizeof(info->sdk_version));
        return V3_OK;
    }
    static v3_result V3_API classInfoUtf16(void* self, int32_t index, v3_class_info_3* info) {
        v3_class_info_2 narrow;
        if (info == nullptr || classInfo2(self, index, &narrow) != V3_OK) return V3_INVALID_ARG;
        std::memset(info, 0, sizeof(*info));
        std::memcpy(info->class_id, narrow.class_id, sizeof(v3_tuid));
        info->cardinality = narrow.cardinality;
        copyText(info->category, narrow.category, sizeof(info->category));
        copyToUtf16(info->name, 64, narrow.name);
        info->class_flags = narrow.class_flags;
        copyText(info->sub_categories, narrow.sub_categories, sizeof(info->sub_categories));
        copyToUtf16(info->vendor, 64, narrow.vendor);
        copyToUtf16(info->version, 64, narrow.version);
        copyToUtf16(info->sdk_version, 64, narrow.sdk_version);
        return V3_OK;
    }
    static v3_result V3_API setHostContext(void*, v3_funknown**) { return V3_OK; }

    static const v3_plugin_factory_cpp kTable;
    const v3_plugin_factory_cpp* table = &kTable;
};

const v3_plugin_factory_cpp Factory::kTable = {{query, ref, unref},
                                               {factoryInfo, classCount, classInfo, createInstance},
                                               {classInfo2},
                                               {classInfoUtf16, setHostContext}};

Factory theFactory;

}  // namespace

#if defined(_WIN32)
#define SUITE_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define SUITE_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

SUITE_VST3_EXPORT v3_plugin_factory** V3_API GetPluginFactory() {
    return reinterpret_cast<v3_plugin_factory**>(&theFactory);
}

// Loading and unloading the module needs no work.
#if defined(_WIN32)
SUITE_VST3_EXPORT bool InitDll() { return true; }
SUITE_VST3_EXPORT bool ExitDll() { return true; }
#else
SUITE_VST3_EXPORT bool ModuleEntry(void*) { return true; }
SUITE_VST3_EXPORT bool ModuleExit() { return true; }
#endif
