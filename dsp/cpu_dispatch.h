// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one home of CPU dispatch: code for wider instruction sets than the
// build's baseline, picked at load time from what the CPU runs.
//
// SUITE_CPU_DISPATCH: this build may carry such code: ELF x86-64 only, and
// not under the sanitizers (their run-time does not follow the loader's
// resolvers).
//
// Two ways to use it, both behind that one guard:
// - VECTOR_CLONES (and FMA_CLONES) on a function: the compiler builds it
//   plain and for the wider sets, and the loader picks the widest build the
//   CPU runs. All VECTOR_CLONES builds run the same operations in the same
//   order, so they give the same samples (the suite is compiled with
//   -ffp-contract=off). Only g++ gets clones: clang 14 emits no plain symbol
//   for a cloned function called from another file and a resolver per file
//   for an inline one, so under clang the function is built once, plain.
// - widestCpuLevel(), for code that is written differently per level (wider
//   vector types): the caller picks a function per level once;
//   cpuRunsAvx2WithFma() likewise for code built with target("avx2,fma").
#pragma once

#include "sanitizer_build.h"

#if defined(__ELF__) && defined(__x86_64__) && !defined(SUITE_ASAN_BUILD) && !defined(SUITE_TSAN_BUILD)
#define SUITE_CPU_DISPATCH 1
#endif

#if defined(SUITE_CPU_DISPATCH) && defined(__GNUC__) && !defined(__clang__)
#define SUITE_TARGET_CLONES 1
#define VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
// Plain and with fused multiply-adds: for files built with contraction
// allowed, whose clones may then differ in the last bit.
#define FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define VECTOR_CLONES
#define FMA_CLONES
#endif

enum class CpuLevel { Plain, Avx2, Avx512 };

// The widest level the CPU runs (Plain where the build carries no dispatch).
inline CpuLevel widestCpuLevel() {
#if defined(SUITE_CPU_DISPATCH)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return CpuLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return CpuLevel::Avx2;
#endif
    return CpuLevel::Plain;
}

// Whether the CPU runs AVX2 and fused multiply-adds (false where the build
// carries no dispatch).
inline bool cpuRunsAvx2WithFma() {
#if defined(SUITE_CPU_DISPATCH)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}
