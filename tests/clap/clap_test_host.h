// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Our CLAP host for the tests and benchmarks, on the same headers as the plug-ins: loads a .clap,
// creates plug-ins through its factory and drives them as the headers
// prescribe, the lifecycle, parameters, state and latency on the main
// thread (the one that made the host) and start/stop_processing, reset and
// process on an audio thread of its own. It offers the plug-in
// clap.thread-check, and counts every call the plug-in makes into the host
// on a thread the headers do not allow.
#pragma once

#include <clap/entry.h>
#include <clap/ext/params.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClapLibrary {
public:
    // Loads the file, finds clap_entry and calls its init; null (and a
    // reason in `error`) where any of that fails.
    static std::unique_ptr<ClapLibrary> open(const std::string& path, std::string& error);
    // Calls the entry's deinit, then unloads.
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const clap_plugin_entry_t& entry() const { return *entryPoint; }
    const clap_plugin_factory_t* factory() const { return pluginFactory; }
    // The first descriptor's id ("" where there is none).
    std::string firstId() const;

private:
    ClapLibrary() = default;
    void* handle = nullptr;
    const clap_plugin_entry_t* entryPoint = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
};

class ClapHost {
public:
    // With its own audio thread, or (for a benchmark) with the main thread
    // doing the audio thread's work too.
    explicit ClapHost(bool ownAudioThread = true);
    ~ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host_t* host() const { return &clapHost; }
    // The version the host says it speaks (to test a wrong one).
    void setVersion(clap_version_t version) { clapHost.clap_version = version; }

    // Runs `job` on the audio thread and waits for it.
    void onAudioThread(const std::function<void()>& job);
    bool isMainThread() const { return std::this_thread::get_id() == mainThread; }
    bool isAudioThread() const {
        return audioThread.joinable() ? std::this_thread::get_id() == audioThread.get_id() : isMainThread();
    }

    // Calls the plug-in made into the host on a thread the headers do not
    // allow for that call.
    int wrongThreadCalls() const { return wrongThread.load(); }
    int rescans() const { return rescanCount.load(); }

private:
    static ClapHost& of(const clap_host_t* host) { return *static_cast<ClapHost*>(host->host_data); }
    static const void* extension(const clap_host_t* host, const char* id);
    void mainThreadOnly() {
        if (!isMainThread()) ++wrongThread;
    }

    clap_host_t clapHost{};
    const std::thread::id mainThread;
    std::atomic<int> wrongThread{0};
    std::atomic<int> rescanCount{0};

    std::mutex jobs;
    std::condition_variable wake;
    const std::function<void()>* job = nullptr;
    bool jobDone = false;
    bool quitting = false;
    std::thread audioThread;
};

// An event for process or flush, in the order given (sorted by time).
struct HostEvent {
    uint32_t time;
    bool midi;
    clap_id id;        // parameter events
    double value;      // parameter events
    uint8_t bytes[3];  // MIDI events

    static HostEvent parameter(uint32_t time, clap_id id, double value) { return {time, false, id, value, {}}; }
    static HostEvent message(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
        return {time, true, 0, 0.0, {status, data1, data2}};
    }
};

// Host-side input and output event lists; no allocation while a plug-in
// reads or pushes (up to kCapacity output events).
class EventLists {
public:
    static constexpr size_t kCapacity = 1024;
    EventLists();
    void set(const std::vector<HostEvent>& events);
    const clap_input_events_t* in() const { return &input; }
    const clap_output_events_t* out() const { return &output; }
    const std::vector<clap_event_param_value_t>& pushed() const { return outEvents; }
    void clearPushed() { outEvents.clear(); }
    // A new value for the i-th event given, a parameter event (a host that
    // keeps its list and moves the values).
    void setValue(size_t i, double value) {
        reinterpret_cast<clap_event_param_value_t*>(const_cast<clap_event_header_t*>(order[i]))->value = value;
    }

private:
    std::vector<clap_event_param_value_t> paramEvents;
    std::vector<clap_event_midi_t> midiEvents;
    std::vector<const clap_event_header_t*> order;
    std::vector<clap_event_param_value_t> outEvents;
    clap_input_events_t input{};
    clap_output_events_t output{};
};

// A process call over one stereo input and output and the lists' events,
// for calling a plug-in's process directly.
struct ProcessCall {
    ProcessCall(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames, const EventLists& lists);
    ProcessCall(const ProcessCall&) = delete;
    ProcessCall& operator=(const ProcessCall&) = delete;

    float* inputs[2];
    float* outputs[2];
    clap_audio_buffer_t in{};
    clap_audio_buffer_t out{};
    clap_process_t process{};
};

class ClapInstance {
public:
    // create_plugin with `id` (the library's first by default) and init,
    // on the main thread. created() is false where create_plugin gave none;
    // initialised() where init failed.
    ClapInstance(ClapHost& host, const ClapLibrary& library, const char* id = nullptr);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool created() const { return plugin != nullptr; }
    bool initialised() const { return initOk; }
    const clap_plugin_t* get() const { return plugin; }

    template <class Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->get_extension(plugin, id));
    }

    // activate on the main thread, then start_processing on the audio thread.
    bool activate(double rate, uint32_t minFrames = 1, uint32_t maxFrames = 4096);
    // stop_processing on the audio thread, then deactivate on the main thread.
    void deactivate();
    bool active() const { return isActive; }
    void reset();

    // One process call on the audio thread; outputs may be the inputs.
    clap_process_status process(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames,
                                const std::vector<HostEvent>& events = {});
    // A process call as given (null buffers, no ports ...), on the audio thread.
    clap_process_status processRaw(const clap_process_t& process);
    const EventLists& events() const { return lists; }

    // Renders left/right in blocks of `block` frames, with `events` in the
    // first block; in place (outputs on the inputs) or into separate buffers.
    void render(const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
                std::vector<float>& outR, uint32_t block, bool inPlace, const std::vector<HostEvent>& events = {});

    // Parameters, on the main thread.
    uint32_t paramCount() const;
    bool paramInfo(uint32_t index, clap_param_info_t& info) const;
    bool paramValue(clap_id id, double& value) const;
    bool valueToText(clap_id id, double value, std::string& text) const;
    bool textToValue(clap_id id, const std::string& text, double& value) const;
    // params.flush: on the main thread while inactive, on the audio thread while active.
    void flush(const std::vector<HostEvent>& events);

    // State, on the main thread.
    bool saveState(std::vector<uint8_t>& bytes) const;
    // Fed to the plug-in `chunk` bytes per read.
    bool loadState(const std::vector<uint8_t>& bytes, size_t chunk = 4096);

    uint32_t latency() const;

    ClapHost& host;

private:
    const clap_plugin_t* plugin = nullptr;
    bool initOk = false;
    bool isActive = false;
    EventLists lists;
};
