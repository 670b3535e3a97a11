// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A small VST3 host for the tests, on the same travesty interfaces as the
// plug-ins: it loads a bundle, creates the class the factory offers and
// drives it in the order hosts use (create, initialize, controller,
// component handler, component state to the controller, bus arrangements
// and activation, setup_processing, set_active, set_processing, process...,
// and back), and hands process() the parameter queues a test gives.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/unit.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bundle of a product in the build: <dir>/<Product>.vst3.
std::string vst3BundlePath(const std::string& product);

class Vst3Module {
public:
    // Loads <bundle>/Contents/<arch>/<name>.<so|vst3> and calls its entry
    // (ModuleEntry or InitDll); loaded() says whether all went well.
    explicit Vst3Module(const std::string& bundle);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return factoryObject != nullptr; }
    const std::string& error() const { return message; }
    v3_plugin_factory** factory() const { return factoryObject; }
    // The factory's first class (ours offer one).
    bool firstClass(v3_tuid classId) const;

private:
    void* handle = nullptr;
    v3_plugin_factory** factoryObject = nullptr;
    bool entered = false;
    std::string message;
};

// The module of a built product, loaded once per test run.
const Vst3Module& vst3Module(const std::string& product);

// A parameter change: a point of the queue of `id`.
struct QueuePoint {
    uint32_t id;
    int32_t offset;
    double value;
};

// The host's side of a process call's parameter changes: one queue per ID,
// in the order their IDs first appear. Made before the call, so the call
// itself needs no memory.
class HostParameterChanges {
public:
    HostParameterChanges();
    explicit HostParameterChanges(const std::vector<QueuePoint>& points);
    // For the plug-in's output changes: a queue for each of `ids`, with
    // room for `room` points each, so adding them needs no memory; other IDs
    // get queues of their own as they come.
    HostParameterChanges(const std::vector<uint32_t>& ids, size_t room);
    // The plug-in holds it by its address.
    HostParameterChanges(const HostParameterChanges&) = delete;
    HostParameterChanges& operator=(const HostParameterChanges&) = delete;
    // Empties every queue, keeping its room.
    void clearPoints();
    // Gives every point the value (needs no memory).
    void setAllValues(double value);
    v3_param_changes** changes() { return reinterpret_cast<v3_param_changes**>(&face); }
    // The points given for an ID, in order.
    std::vector<std::pair<int32_t, double>> pointsOf(uint32_t id) const;

    struct Queue {
        const void* table;
        uint32_t id;
        std::vector<std::pair<int32_t, double>> points;
    };

private:
    struct Face {
        const void* table;
        HostParameterChanges* owner;
    } face;
    std::vector<Queue> queues;
    friend struct HostTables;
};

// A byte stream in memory, as hosts give plug-ins for their state.
class MemoryStream {
public:
    MemoryStream();
    explicit MemoryStream(std::vector<uint8_t> bytes);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    v3_bstream** stream() { return reinterpret_cast<v3_bstream**>(&face); }
    const std::vector<uint8_t>& bytes() const { return data; }

private:
    struct Face {
        const void* table;
        MemoryStream* owner;
    } face;
    std::vector<uint8_t> data;
    int64_t position = 0;
    friend struct HostTables;
};

class Vst3Plugin {
public:
    // Creates the module's first class and starts it at `rate` with blocks
    // of at most `maxBlock` frames; ok() says whether every step succeeded.
    Vst3Plugin(const Vst3Module& module, double rate, int32_t maxBlock = 4096);
    ~Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    bool ok() const { return started; }
    const std::string& failure() const { return failed; }

    v3_component** component() const { return componentObject; }
    v3_audio_processor** processor() const { return processorObject; }
    v3_edit_controller** controller() const { return controllerObject; }
    // Another interface of the component, with a reference the host holds
    // until the plug-in goes (nullptr where it has none).
    void* query(const v3_tuid iid);

    // One process call with the parameter changes `points`; out == in for
    // in-place buffers.
    v3_result process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                      const std::vector<QueuePoint>& points = {}, HostParameterChanges* outputs = nullptr);
    // One process call with prepared changes (makes no heap call itself).
    v3_result process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                      HostParameterChanges& changes, HostParameterChanges* outputs = nullptr);
    // The raw call.
    v3_result process(v3_process_data& data);

    std::vector<uint8_t> state() const;
    v3_result setState(const std::vector<uint8_t>& bytes);
    v3_result setControllerState(const std::vector<uint8_t>& bytes);

    // The flags of every restart_component call the plug-in made, in order.
    const std::vector<int32_t>& restarts() const;

    // The parameter's position in the controller's list and its info, by ID.
    bool parameterInfo(uint32_t id, v3_param_info& info) const;
    std::string text(uint32_t id, double normalized) const;

private:
    bool start(const Vst3Module& module, double rate, int32_t maxBlock);

    v3_component** componentObject = nullptr;
    v3_audio_processor** processorObject = nullptr;
    v3_edit_controller** controllerObject = nullptr;
    bool separateController = false;
    bool started = false;
    std::string failed;
    struct Handler;
    std::unique_ptr<Handler> handler;
    std::vector<void**> held;
};

std::string fromUtf16(const int16_t* text, size_t capacity);
