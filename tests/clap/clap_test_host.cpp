// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "clap_test_host.h"

#include <clap/ext/latency.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

std::unique_ptr<ClapLibrary> ClapLibrary::open(const std::string& path, std::string& error) {
    std::unique_ptr<ClapLibrary> library(new ClapLibrary);
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "LoadLibrary failed for " + path;
        return nullptr;
    }
    library->handle = module;
    const void* entry = reinterpret_cast<const void*>(GetProcAddress(module, "clap_entry"));
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }
    library->handle = handle;
    const void* entry = dlsym(handle, "clap_entry");
#endif
    if (entry == nullptr) {
        error = path + " exports no clap_entry";
        return nullptr;
    }
    library->entryPoint = static_cast<const clap_plugin_entry_t*>(entry);
    if (!clap_version_is_compatible(library->entryPoint->clap_version)) {
        error = path + ": an incompatible CLAP version";
        library->entryPoint = nullptr;
        return nullptr;
    }
    if (!library->entryPoint->init(path.c_str())) {
        error = path + ": the entry's init failed";
        library->entryPoint = nullptr;
        return nullptr;
    }
    library->pluginFactory =
        static_cast<const clap_plugin_factory_t*>(library->entryPoint->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (library->pluginFactory == nullptr) {
        error = path + " has no plug-in factory";
        return nullptr;
    }
    return library;
}

ClapLibrary::~ClapLibrary() {
    if (entryPoint != nullptr) entryPoint->deinit();
#if defined(_WIN32)
    if (handle != nullptr) FreeLibrary(static_cast<HMODULE>(handle));
#else
    if (handle != nullptr) dlclose(handle);
#endif
}

std::string ClapLibrary::firstId() const {
    if (pluginFactory->get_plugin_count(pluginFactory) == 0) return "";
    const clap_plugin_descriptor_t* descriptor = pluginFactory->get_plugin_descriptor(pluginFactory, 0);
    return descriptor != nullptr && descriptor->id != nullptr ? descriptor->id : "";
}

// --- the host ----------------------------------------------------------------

namespace {

const clap_host_thread_check_t kThreadCheck = {
    [](const clap_host_t* host) { return static_cast<const ClapHost*>(host->host_data)->isMainThread(); },
    [](const clap_host_t* host) { return static_cast<const ClapHost*>(host->host_data)->isAudioThread(); }};

}  // namespace

ClapHost::ClapHost(bool ownAudioThread) : mainThread(std::this_thread::get_id()) {
    clapHost.clap_version = CLAP_VERSION;
    clapHost.host_data = this;
    clapHost.name = "suite test host";
    clapHost.vendor = "Fernwick Audio";
    clapHost.url = "";
    clapHost.version = "1";
    clapHost.get_extension = extension;
    clapHost.request_restart = [](const clap_host_t*) {};
    clapHost.request_process = [](const clap_host_t*) {};
    clapHost.request_callback = [](const clap_host_t*) {};
    if (!ownAudioThread) return;
    audioThread = std::thread([this] {
        std::unique_lock<std::mutex> lock(jobs);
        for (;;) {
            wake.wait(lock, [this] { return quitting || (job != nullptr && !jobDone); });
            if (quitting) return;
            (*job)();
            jobDone = true;
            wake.notify_all();
        }
    });
}

ClapHost::~ClapHost() {
    if (!audioThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(jobs);
        quitting = true;
    }
    wake.notify_all();
    audioThread.join();
}

void ClapHost::onAudioThread(const std::function<void()>& work) {
    if (!audioThread.joinable()) return work();
    std::unique_lock<std::mutex> lock(jobs);
    job = &work;
    jobDone = false;
    wake.notify_all();
    wake.wait(lock, [this] { return jobDone; });
    job = nullptr;
}

const void* ClapHost::extension(const clap_host_t*, const char* id) {
    static const clap_host_params_t params = {
        [](const clap_host_t* h, clap_param_rescan_flags) {
            of(h).mainThreadOnly();
            ++of(h).rescanCount;
        },
        [](const clap_host_t* h, clap_id, clap_param_clear_flags) { of(h).mainThreadOnly(); },
        [](const clap_host_t*) {}};
    static const clap_host_latency_t latency = {[](const clap_host_t* h) { of(h).mainThreadOnly(); }};
    static const clap_host_state_t state = {[](const clap_host_t* h) { of(h).mainThreadOnly(); }};
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &kThreadCheck;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &params;
    if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &latency;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &state;
    return nullptr;
}

// --- event lists ---------------------------------------------------------------

EventLists::EventLists() {
    paramEvents.reserve(kCapacity);
    midiEvents.reserve(kCapacity);
    order.reserve(kCapacity);
    outEvents.reserve(kCapacity);
    input.ctx = this;
    input.size = [](const clap_input_events_t* list) {
        return static_cast<uint32_t>(static_cast<const EventLists*>(list->ctx)->order.size());
    };
    input.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
        const auto& order = static_cast<const EventLists*>(list->ctx)->order;
        return index < order.size() ? order[index] : nullptr;
    };
    output.ctx = this;
    output.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
        auto& self = *static_cast<EventLists*>(list->ctx);
        if (event->type != CLAP_EVENT_PARAM_VALUE || event->size != sizeof(clap_event_param_value_t) ||
            self.outEvents.size() == kCapacity)
            return false;
        self.outEvents.push_back(*reinterpret_cast<const clap_event_param_value_t*>(event));
        return true;
    };
}

void EventLists::set(const std::vector<HostEvent>& events) {
    paramEvents.clear();
    midiEvents.clear();
    order.clear();
    for (const HostEvent& e : events) {
        if (e.midi) {
            clap_event_midi_t midi{};
            midi.header = {sizeof(midi), e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
            midi.port_index = 0;
            std::memcpy(midi.data, e.bytes, 3);
            midiEvents.push_back(midi);
        } else {
            clap_event_param_value_t value{};
            value.header = {sizeof(value), e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
            value.param_id = e.id;
            value.note_id = -1;
            value.port_index = -1;
            value.channel = -1;
            value.key = -1;
            value.value = e.value;
            paramEvents.push_back(value);
        }
    }
    size_t p = 0, m = 0;
    for (const HostEvent& e : events) {
        order.push_back(e.midi ? &midiEvents[m++].header : &paramEvents[p++].header);
    }
}

// --- instances -----------------------------------------------------------------

ClapInstance::ClapInstance(ClapHost& clapHost, const ClapLibrary& library, const char* id) : host(clapHost) {
    const std::string first = library.firstId();
    plugin = library.factory()->create_plugin(library.factory(), host.host(), id != nullptr ? id : first.c_str());
    if (plugin != nullptr) initOk = plugin->init(plugin);
}

ClapInstance::~ClapInstance() {
    if (plugin == nullptr) return;
    if (isActive) deactivate();
    plugin->destroy(plugin);
}

bool ClapInstance::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
    if (!plugin->activate(plugin, rate, minFrames, maxFrames)) return false;
    isActive = true;
    bool started = false;
    host.onAudioThread([&] { started = plugin->start_processing(plugin); });
    return started;
}

void ClapInstance::deactivate() {
    host.onAudioThread([&] { plugin->stop_processing(plugin); });
    plugin->deactivate(plugin);
    isActive = false;
}

void ClapInstance::reset() {
    host.onAudioThread([&] { plugin->reset(plugin); });
}

ProcessCall::ProcessCall(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames,
                         const EventLists& lists)
    : inputs{const_cast<float*>(inL), const_cast<float*>(inR)}, outputs{outL, outR} {
    in.data32 = inputs;
    in.channel_count = 2;
    out.data32 = outputs;
    out.channel_count = 2;
    process.steady_time = -1;
    process.frames_count = frames;
    process.audio_inputs = &in;
    process.audio_outputs = &out;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = lists.in();
    process.out_events = lists.out();
}

clap_process_status ClapInstance::process(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames,
                                          const std::vector<HostEvent>& events) {
    lists.set(events);
    const ProcessCall call(inL, inR, outL, outR, frames, lists);
    return processRaw(call.process);
}

clap_process_status ClapInstance::processRaw(const clap_process_t& process) {
    clap_process_status status = CLAP_PROCESS_ERROR;
    host.onAudioThread([&] { status = plugin->process(plugin, &process); });
    return status;
}

void ClapInstance::render(const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
                          std::vector<float>& outR, uint32_t block, bool inPlace,
                          const std::vector<HostEvent>& events) {
    const size_t frames = inL.size();
    if (inPlace) {
        outL = inL;
        outR = inR;
    } else {
        outL.assign(frames, 0.0f);
        outR.assign(frames, 0.0f);
    }
    for (size_t done = 0; done < frames; done += block) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(block, frames - done));
        const float* l = inPlace ? outL.data() + done : inL.data() + done;
        const float* r = inPlace ? outR.data() + done : inR.data() + done;
        process(l, r, outL.data() + done, outR.data() + done, n, done == 0 ? events : std::vector<HostEvent>{});
    }
}

uint32_t ClapInstance::paramCount() const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params == nullptr ? 0 : params->count(plugin);
}

bool ClapInstance::paramInfo(uint32_t index, clap_param_info_t& info) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr && params->get_info(plugin, index, &info);
}

bool ClapInstance::paramValue(clap_id id, double& value) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr && params->get_value(plugin, id, &value);
}

bool ClapInstance::valueToText(clap_id id, double value, std::string& text) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    char buffer[256];
    std::memset(buffer, 0x55, sizeof(buffer));
    if (params == nullptr || !params->value_to_text(plugin, id, value, buffer, sizeof(buffer))) return false;
    if (std::memchr(buffer, '\0', sizeof(buffer)) == nullptr) return false;
    text = buffer;
    return true;
}

bool ClapInstance::textToValue(clap_id id, const std::string& text, double& value) const {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    return params != nullptr && params->text_to_value(plugin, id, text.c_str(), &value);
}

void ClapInstance::flush(const std::vector<HostEvent>& events) {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    lists.set(events);
    if (isActive) {
        host.onAudioThread([&] { params->flush(plugin, lists.in(), lists.out()); });
    } else {
        params->flush(plugin, lists.in(), lists.out());
    }
}

bool ClapInstance::saveState(std::vector<uint8_t>& bytes) const {
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    if (state == nullptr) return false;
    bytes.clear();
    clap_ostream_t stream{};
    stream.ctx = &bytes;
    // At most 7 bytes a write, so the plug-in must go on writing.
    stream.write = [](const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
        auto& out = *static_cast<std::vector<uint8_t>*>(s->ctx);
        const uint64_t n = std::min<uint64_t>(size, 7);
        out.insert(out.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        return static_cast<int64_t>(n);
    };
    return state->save(plugin, &stream);
}

bool ClapInstance::loadState(const std::vector<uint8_t>& bytes, size_t chunk) {
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    if (state == nullptr) return false;
    struct Reader {
        const std::vector<uint8_t>& bytes;
        size_t at;
        size_t chunk;
    } reader{bytes, 0, chunk};
    clap_istream_t stream{};
    stream.ctx = &reader;
    stream.read = [](const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
        auto& r = *static_cast<Reader*>(s->ctx);
        const size_t n = std::min<size_t>({static_cast<size_t>(size), r.chunk, r.bytes.size() - r.at});
        if (n > 0) std::memcpy(data, r.bytes.data() + r.at, n);
        r.at += n;
        return static_cast<int64_t>(n);
    };
    return state->load(plugin, &stream);
}

uint32_t ClapInstance::latency() const {
    const auto* latency = extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    return latency == nullptr ? 0 : latency->get(plugin);
}
