// The one CPU-dispatch guard of the suite.
//
// SUITE_CPU_DISPATCH: this build may carry code for wider instruction sets
// than its baseline and pick it at load time from what the CPU runs: ELF
// x86-64 only, and not under the sanitizers (their run-time does not follow
// the loader's resolvers).
//
// VECTOR_CLONES builds a function three times, plain, for AVX2 and for
// AVX-512, and the loader picks the widest build the CPU runs. All builds
// run the same operations in the same order, so they give the same
// samples: the suite is compiled with -ffp-contract=off, as the AVX-512
// build could otherwise fuse a multiply and an add into one FMA rounding.
// Only g++ gets the clones: clang 14 emits no plain symbol for a cloned
// function called from another file and a resolver per file for an inline
// one, so under clang the function is built once, plain (same samples).
#pragma once

#include "sanitizer_build.h"

#if defined(__ELF__) && defined(__x86_64__) && !defined(SUITE_ASAN_BUILD) && !defined(SUITE_TSAN_BUILD)
#define SUITE_CPU_DISPATCH 1
#endif

#if defined(SUITE_CPU_DISPATCH) && defined(__GNUC__) && !defined(__clang__)
#define SUITE_TARGET_CLONES 1
#define VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VECTOR_CLONES
#endif
