// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Preset files as hosts exchange them: .fxp holds one program, .fxb a bank.
// Both are big-endian; each comes in a parameter form (the 0..1 values) and
// an opaque form (a block of bytes only the plug-in understands).
//
// Layout (every number a 32-bit big-endian integer, values 32-bit big-endian
// IEEE floats):
//   program: 'CcnK', size of the rest, 'FxCk' or 'FPCh', format version,
//            plug-in ID, plug-in version, parameter count, name (28 bytes,
//            zero-terminated), then the values ('FxCk') or a byte count and
//            the bytes ('FPCh');
//   bank:    'CcnK', size of the rest, 'FxBk' or 'FBCh', format version (1 or
//            2), plug-in ID, plug-in version, program count, 128 reserved
//            bytes (version 2: the current program, then 124), then one whole
//            program record per program ('FxBk') or a byte count and the
//            bytes ('FBCh').
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PresetProgram {
    std::string name;           // at most 27 bytes
    std::vector<float> values;  // the parameter form
};

struct Preset {
    bool bank = false;    // .fxb
    bool opaque = false;  // the opaque form: `data` instead of `programs`' values
    int32_t formatVersion = 1;
    int32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t count = 0;                    // parameters (program) or programs (bank), as the header says
    int32_t currentProgram = -1;          // a version-2 bank's current program; -1: none
    std::vector<PresetProgram> programs;  // one for a program file; a parameter bank's programs
    std::vector<uint8_t> data;            // the opaque form's bytes
};

// Far beyond any preset seen: a larger file is neither read nor written.
constexpr size_t kMaxPresetBytes = size_t(128) << 20;

// The size of a file in the parameter form: a program of `parameters`
// values, or a bank of `programs` such programs.
uint64_t presetFileBytes(bool bank, uint64_t programs, uint64_t parameters);

// Reads a whole file's bytes; throws HostError (input/output) with `path`
// named, for a missing or unreadable file or one over the size limit (a
// regular file is judged by its size before it is read; a stream is read up
// to the limit).
std::vector<uint8_t> readPresetBytes(const std::string& path);

// Parses the bytes of a .fxp or .fxb; throws HostError (input/output) naming
// `what` and the first thing wrong: magic, sizes, counts, truncation.
Preset parsePreset(const std::vector<uint8_t>& bytes, const std::string& what);

// The file's bytes.
std::vector<uint8_t> serializePreset(const Preset& preset);
