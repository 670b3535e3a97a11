// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The CLAP edition of a plug-in: one body (body_factory.h) behind a
// clap_plugin, with the core's edition services for start-up, texts,
// control changes and state.
//
// Parameters: one per row, its id the row's index (the rows' order is
// fixed, as their VST 2.x indices are), carrying the row's stored value
// 0..1 exactly as a VST 2.x host sets it, continuous (menus and toggles
// too: a stepped CLAP value is a whole number, and the stored value of a
// step is not), with the row's display text and label; then the bypass,
// id kBypassId. Parameter and MIDI events take effect at their frame: the
// block is rendered in segments split at the events' times, each one a
// block of the body. The bypass passes the input delayed by the latency.
//
// Threads, as the headers annotate them: init, destroy, activate,
// deactivate and the params/state/latency/ports queries on the main
// thread; start/stop_processing, reset and process on the audio thread.
// Values reach the body through its atomic stores (effect_body.h).
#pragma once

#include <clap/host.h>
#include <clap/plugin.h>

// The bypass parameter's id: beyond any row's index.
constexpr clap_id kBypassId = 0x10000;

// A new, uninitialised plug-in (nullptr where the memory cannot be had).
const clap_plugin_t* createClapPlugin(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
