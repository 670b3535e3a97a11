// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_host.h"

#include <travesty/host.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kArch = "x86_64-win";
constexpr const char* kSuffix = ".vst3";
#else
constexpr const char* kArch = "x86_64-linux";
constexpr const char* kSuffix = ".so";
#endif

// The plug-in's name in a bundle path: ".../Tarvel.vst3" gives "Tarvel".
std::string bundleName(const std::string& bundle) {
    std::string name = bundle;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0) name.resize(name.size() - 5);
    return name;
}

void* symbol(void* handle, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;

}  // namespace

// The host's interface tables.
struct HostTables {
    // A host object that lives as long as its owner: no counting.
    static uint32_t V3_API ref(void*) { return 1; }
    static uint32_t V3_API unref(void*) { return 1; }

    // IParamValueQueue
    static HostParameterChanges::Queue& queueOf(void* self) { return *static_cast<HostParameterChanges::Queue*>(self); }
    static v3_result V3_API queueQuery(void* self, const v3_tuid iid, void** object) {
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_param_value_queue_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    static v3_param_id V3_API queueId(void* self) { return queueOf(self).id; }
    static int32_t V3_API pointCount(void* self) { return static_cast<int32_t>(queueOf(self).points.size()); }
    static v3_result V3_API point(void* self, int32_t index, int32_t* offset, double* value) {
        const auto& points = queueOf(self).points;
        if (index < 0 || static_cast<size_t>(index) >= points.size() || offset == nullptr || value == nullptr)
            return V3_INVALID_ARG;
        *offset = points[static_cast<size_t>(index)].first;
        *value = points[static_cast<size_t>(index)].second;
        return V3_OK;
    }
    static v3_result V3_API addPoint(void* self, int32_t offset, double value, int32_t* index) {
        auto& points = queueOf(self).points;
        points.emplace_back(offset, value);
        if (index != nullptr) *index = static_cast<int32_t>(points.size()) - 1;
        return V3_OK;
    }
    static const v3_param_value_queue_cpp kQueue;

    // IParameterChanges
    static HostParameterChanges& changesOf(void* self) {
        return *static_cast<HostParameterChanges::Face*>(self)->owner;
    }
    static v3_result V3_API changesQuery(void* self, const v3_tuid iid, void** object) {
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_param_changes_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    static int32_t V3_API queueCount(void* self) { return static_cast<int32_t>(changesOf(self).queues.size()); }
    static v3_param_value_queue** V3_API queueAt(void* self, int32_t index) {
        auto& queues = changesOf(self).queues;
        if (index < 0 || static_cast<size_t>(index) >= queues.size()) return nullptr;
        return reinterpret_cast<v3_param_value_queue**>(&queues[static_cast<size_t>(index)]);
    }
    static v3_param_value_queue** V3_API addQueue(void* self, v3_param_id* id, int32_t* index) {
        if (id == nullptr) return nullptr;
        auto& queues = changesOf(self).queues;
        auto queue = std::find_if(queues.begin(), queues.end(), [&](const auto& q) { return q.id == *id; });
        if (queue == queues.end()) {
            queues.push_back({&kQueue, *id, {}});
            queue = queues.end() - 1;
        }
        if (index != nullptr) *index = static_cast<int32_t>(queue - queues.begin());
        return reinterpret_cast<v3_param_value_queue**>(&*queue);
    }
    static const v3_param_changes_cpp kChanges;

    // IBStream
    static MemoryStream& streamOf(void* self) { return *static_cast<MemoryStream::Face*>(self)->owner; }
    static v3_result V3_API streamQuery(void* self, const v3_tuid iid, void** object) {
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_bstream_iid)) {
            *object = self;
            return V3_OK;
        }
        *object = nullptr;
        return V3_NO_INTERFACE;
    }
    static v3_result V3_API read(void* self, void* buffer, int32_t size, int32_t* done) {
        MemoryStream& s = streamOf(self);
        if (buffer == nullptr || size < 0) return V3_INVALID_ARG;
        const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(s.data.size()) - s.position);
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, size));
        if (n > 0) std::memcpy(buffer, s.data.data() + s.position, static_cast<size_t>(n));
        s.position += n;
        if (done != nullptr) *done = n;
        return V3_OK;
    }
    static v3_result V3_API write(void* self, void* buffer, int32_t size, int32_t* done) {
        MemoryStream& s = streamOf(self);
        if (buffer == nullptr || size < 0) return V3_INVALID_ARG;
        const auto end = static_cast<size_t>(s.position) + static_cast<size_t>(size);
        if (s.data.size() < end) s.data.resize(end);
        std::memcpy(s.data.data() + s.position, buffer, static_cast<size_t>(size));
        s.position += size;
        if (done != nullptr) *done = size;
        return V3_OK;
    }
    static v3_result V3_API seek(void* self, int64_t position, int32_t mode, int64_t* result) {
        MemoryStream& s = streamOf(self);
        const int64_t base = mode == V3_SEEK_SET   ? 0
                             : mode == V3_SEEK_CUR ? s.position
                                                   : static_cast<int64_t>(s.data.size());
        if (base + position < 0) return V3_INVALID_ARG;
        s.position = base + position;
        if (result != nullptr) *result = s.position;
        return V3_OK;
    }
    static v3_result V3_API tell(void* self, int64_t* position) {
        if (position == nullptr) return V3_INVALID_ARG;
        *position = streamOf(self).position;
        return V3_OK;
    }
    struct StreamTable : v3_funknown {
        v3_bstream stream;
    };
    static const StreamTable kStream;
};

const v3_param_value_queue_cpp HostTables::kQueue = {{queueQuery, ref, unref}, {queueId, pointCount, point, addPoint}};
const v3_param_changes_cpp HostTables::kChanges = {{changesQuery, ref, unref}, {queueCount, queueAt, addQueue}};
const HostTables::StreamTable HostTables::kStream = {{streamQuery, ref, unref}, {read, write, seek, tell}};

HostParameterChanges::HostParameterChanges() : face{&HostTables::kChanges, this} {}

HostParameterChanges::HostParameterChanges(const std::vector<QueuePoint>& points) : HostParameterChanges() {
    for (const QueuePoint& p : points) {
        auto queue = std::find_if(queues.begin(), queues.end(), [&](const Queue& q) { return q.id == p.id; });
        if (queue == queues.end()) {
            queues.push_back({&HostTables::kQueue, p.id, {}});
            queue = queues.end() - 1;
        }
        queue->points.emplace_back(p.offset, p.value);
    }
}

HostParameterChanges::HostParameterChanges(const std::vector<uint32_t>& ids, size_t room) : HostParameterChanges() {
    queues.reserve(ids.size() + 8);
    for (uint32_t id : ids) {
        if (std::any_of(queues.begin(), queues.end(), [&](const Queue& q) { return q.id == id; })) continue;
        queues.push_back({&HostTables::kQueue, id, {}});
        queues.back().points.reserve(room);
    }
}

void HostParameterChanges::clearPoints() {
    for (Queue& q : queues) q.points.clear();
}

void HostParameterChanges::setAllValues(double value) {
    for (Queue& q : queues) {
        for (auto& point : q.points) point.second = value;
    }
}

std::vector<std::pair<int32_t, double>> HostParameterChanges::pointsOf(uint32_t id) const {
    for (const Queue& q : queues) {
        if (q.id == id) return q.points;
    }
    return {};
}

MemoryStream::MemoryStream() : face{&HostTables::kStream, this} {}
MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : face{&HostTables::kStream, this}, data(std::move(bytes)) {}

// --- The module -----------------------------------------------------------------

std::string vst3BundlePath(const std::string& product) { return std::string(SUITE_VST3_DIR) + "/" + product + ".vst3"; }

Vst3Module::Vst3Module(const std::string& bundle) {
    const std::string name = bundleName(bundle);
    const std::string path = bundle + "/Contents/" + kArch + "/" + name + kSuffix;
#if defined(_WIN32)
    handle = LoadLibraryA(path.c_str());
#else
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (handle == nullptr) {
        message = "cannot load " + path;
        return;
    }
#if defined(_WIN32)
    using Entry = bool (*)();
    auto enter = reinterpret_cast<Entry>(symbol(handle, "InitDll"));
    entered = enter != nullptr && enter();
#else
    using Entry = bool (*)(void*);
    auto enter = reinterpret_cast<Entry>(symbol(handle, "ModuleEntry"));
    entered = enter != nullptr && enter(handle);
#endif
    using GetFactory = v3_plugin_factory**(V3_API*)();
    auto get = reinterpret_cast<GetFactory>(symbol(handle, "GetPluginFactory"));
    if (!entered || get == nullptr) {
        message = path + ": no module entry or GetPluginFactory";
        return;
    }
    factoryObject = get();
    if (factoryObject == nullptr) message = path + ": GetPluginFactory gave no factory";
}

Vst3Module::~Vst3Module() {
    if (factoryObject != nullptr) v3_cpp_obj_unref(factoryObject);
    if (handle == nullptr) return;
    using Exit = bool (*)();
#if defined(_WIN32)
    if (auto leave = reinterpret_cast<Exit>(symbol(handle, "ExitDll")); entered && leave != nullptr) leave();
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    if (auto leave = reinterpret_cast<Exit>(symbol(handle, "ModuleExit")); entered && leave != nullptr) leave();
    dlclose(handle);
#endif
}

bool Vst3Module::firstClass(v3_tuid classId) const {
    v3_class_info info{};
    if (!loaded() || v3_cpp_obj(factoryObject)->get_class_info(factoryObject, 0, &info) != V3_OK) return false;
    std::memcpy(classId, info.class_id, sizeof(v3_tuid));
    return true;
}

const Vst3Module& vst3Module(const std::string& product) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Vst3Module>> modules;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = modules[product];
    if (!slot) slot = std::make_unique<Vst3Module>(vst3BundlePath(product));
    return *slot;
}

// --- The instance -------------------------------------------------------------

// The host application given to initialize, and the component handler.
struct Vst3Plugin::Handler {
    struct Face {
        const void* table;
        Handler* owner;
    };
    static Handler& of(void* self) { return *static_cast<Face*>(self)->owner; }
    static uint32_t V3_API ref(void*) { return 1; }
    static uint32_t V3_API unref(void*) { return 1; }
    static v3_result V3_API query(void* self, const v3_tuid iid, void** object) {
        Handler& h = of(self);
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_host_application_iid)) {
            *object = &h.application;
        } else if (v3_tuid_match(iid, v3_component_handler_iid)) {
            *object = &h.handler;
        } else {
            *object = nullptr;
            return V3_NO_INTERFACE;
        }
        return V3_OK;
    }
    static v3_result V3_API name(void*, v3_str_128 text) {
        const char* ours = "Fernwick test host";
        for (size_t i = 0; i <= std::strlen(ours); ++i) text[i] = static_cast<int16_t>(ours[i]);
        return V3_OK;
    }
    static v3_result V3_API createInstance(void*, v3_tuid, v3_tuid, void** object) {
        *object = nullptr;
        return V3_NOT_IMPLEMENTED;
    }
    static v3_result V3_API edit(void*, v3_param_id) { return V3_OK; }
    static v3_result V3_API perform(void*, v3_param_id, double) { return V3_OK; }
    static v3_result V3_API restart(void* self, int32_t flags) {
        of(self).restarts.push_back(flags);
        return V3_OK;
    }
    struct ApplicationTable : v3_funknown {
        v3_host_application app;
    };
    struct HandlerTable : v3_funknown {
        v3_component_handler handler;
    };
    static constexpr ApplicationTable kApplication = {{query, ref, unref}, {name, createInstance}};
    static constexpr HandlerTable kHandler = {{query, ref, unref}, {edit, perform, edit, restart}};

    Face application{&kApplication, this};
    Face handler{&kHandler, this};
    std::vector<int32_t> restarts;
};

Vst3Plugin::Vst3Plugin(const Vst3Module& module, double rate, int32_t maxBlock) : handler(new Handler) {
    started = start(module, rate, maxBlock);
}

bool Vst3Plugin::start(const Vst3Module& module, double rate, int32_t maxBlock) {
    auto fail = [&](const char* step) {
        failed = step;
        return false;
    };
    v3_tuid classId;
    if (!module.firstClass(classId)) return fail("no class");
    v3_plugin_factory** factory = module.factory();
    if (v3_cpp_obj(factory)->create_instance(factory, classId, v3_component_iid,
                                             reinterpret_cast<void**>(&componentObject)) != V3_OK ||
        componentObject == nullptr)
        return fail("create_instance");
    auto* context = reinterpret_cast<v3_funknown**>(&handler->application);
    if (v3_cpp_obj_initialize(componentObject, context) != V3_OK) return fail("component initialize");
    // The controller: the component itself, or the class it names.
    if (v3_cpp_obj_query_interface(componentObject, v3_edit_controller_iid, &controllerObject) != V3_OK ||
        controllerObject == nullptr) {
        v3_tuid controllerId;
        if (v3_cpp_obj(componentObject)->get_controller_class_id(componentObject, controllerId) != V3_OK ||
            v3_cpp_obj(factory)->create_instance(factory, controllerId, v3_edit_controller_iid,
                                                 reinterpret_cast<void**>(&controllerObject)) != V3_OK ||
            controllerObject == nullptr)
            return fail("no controller");
        separateController = true;
        if (v3_cpp_obj_initialize(controllerObject, context) != V3_OK) return fail("controller initialize");
    }
    auto* componentHandler = reinterpret_cast<v3_component_handler**>(&handler->handler);
    if (v3_cpp_obj(controllerObject)->set_component_handler(controllerObject, componentHandler) != V3_OK)
        return fail("set_component_handler");
    if (setControllerState(state()) != V3_OK) return fail("component state to the controller");
    if (v3_cpp_obj_query_interface(componentObject, v3_audio_processor_iid, &processorObject) != V3_OK ||
        processorObject == nullptr)
        return fail("no audio processor");
    auto* comp = v3_cpp_obj(componentObject);
    if (comp->get_bus_count(componentObject, V3_AUDIO, V3_INPUT) != 1 ||
        comp->get_bus_count(componentObject, V3_AUDIO, V3_OUTPUT) != 1)
        return fail("audio buses");
    v3_speaker_arrangement in = kStereo;
    v3_speaker_arrangement out = kStereo;
    if (v3_cpp_obj(processorObject)->set_bus_arrangements(processorObject, &in, 1, &out, 1) != V3_OK)
        return fail("set_bus_arrangements");
    for (int32_t direction : {V3_INPUT, V3_OUTPUT}) {
        if (comp->activate_bus(componentObject, V3_AUDIO, direction, 0, 1) != V3_OK) return fail("activate_bus");
    }
    for (int32_t i = 0; i < comp->get_bus_count(componentObject, V3_EVENT, V3_INPUT); ++i) {
        if (comp->activate_bus(componentObject, V3_EVENT, V3_INPUT, i, 1) != V3_OK) return fail("activate_bus");
    }
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, maxBlock, rate};
    if (v3_cpp_obj(processorObject)->setup_processing(processorObject, &setup) != V3_OK)
        return fail("setup_processing");
    if (comp->set_active(componentObject, 1) != V3_OK) return fail("set_active");
    if (v3_cpp_obj(processorObject)->set_processing(processorObject, 1) != V3_OK) return fail("set_processing");
    return true;
}

Vst3Plugin::~Vst3Plugin() {
    for (void** face : held) static_cast<v3_funknown*>(*face)->unref(face);
    if (processorObject != nullptr) {
        if (started) {
            v3_cpp_obj(processorObject)->set_processing(processorObject, 0);
            v3_cpp_obj(componentObject)->set_active(componentObject, 0);
        }
        v3_cpp_obj_unref(processorObject);
    }
    if (controllerObject != nullptr) {
        v3_cpp_obj(controllerObject)->set_component_handler(controllerObject, nullptr);
        if (separateController) v3_cpp_obj_terminate(controllerObject);
        v3_cpp_obj_unref(controllerObject);
    }
    if (componentObject != nullptr) {
        v3_cpp_obj_terminate(componentObject);
        v3_cpp_obj_unref(componentObject);
    }
}

void* Vst3Plugin::query(const v3_tuid iid) {
    void* object = nullptr;
    if (v3_cpp_obj_query_interface(componentObject, iid, reinterpret_cast<void***>(&object)) != V3_OK) return nullptr;
    if (object != nullptr) held.push_back(static_cast<void**>(object));
    return object;
}

v3_result Vst3Plugin::process(v3_process_data& data) {
    return v3_cpp_obj(processorObject)->process(processorObject, &data);
}

v3_result Vst3Plugin::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                              HostParameterChanges& changes, HostParameterChanges* reported) {
    float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputs[2] = {outL, outR};
    v3_audio_bus_buffers in{};
    in.num_channels = 2;
    in.channel_buffers_32 = inputs;
    v3_audio_bus_buffers out{};
    out.num_channels = 2;
    out.channel_buffers_32 = outputs;
    v3_process_data data{};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = frames;
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.input_params = changes.changes();
    data.output_params = reported != nullptr ? reported->changes() : nullptr;
    return process(data);
}

v3_result Vst3Plugin::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                              const std::vector<QueuePoint>& points, HostParameterChanges* outputs) {
    HostParameterChanges changes(points);
    return process(inL, inR, outL, outR, frames, changes, outputs);
}

std::vector<uint8_t> Vst3Plugin::state() const {
    MemoryStream stream;
    if (v3_cpp_obj(componentObject)->get_state(componentObject, stream.stream()) != V3_OK) return {};
    return stream.bytes();
}

v3_result Vst3Plugin::setState(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    return v3_cpp_obj(componentObject)->set_state(componentObject, stream.stream());
}

v3_result Vst3Plugin::setControllerState(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    return v3_cpp_obj(controllerObject)->set_component_state(controllerObject, stream.stream());
}

const std::vector<int32_t>& Vst3Plugin::restarts() const { return handler->restarts; }

bool Vst3Plugin::parameterInfo(uint32_t id, v3_param_info& info) const {
    auto* c = v3_cpp_obj(controllerObject);
    for (int32_t i = 0; i < c->get_parameter_count(controllerObject); ++i) {
        if (c->get_parameter_info(controllerObject, i, &info) == V3_OK && info.param_id == id) return true;
    }
    return false;
}

std::string Vst3Plugin::text(uint32_t id, double normalized) const {
    v3_str_128 text{};
    if (v3_cpp_obj(controllerObject)->get_parameter_string_for_value(controllerObject, id, normalized, text) != V3_OK)
        return "<none>";
    return fromUtf16(text, 128);
}

std::string fromUtf16(const int16_t* text, size_t capacity) {
    std::string out;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const auto unit = static_cast<uint16_t>(text[i]);
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return out;
}
