// MAROVEX_AVX2_CLONE builds a function twice, plain and for AVX2, and the
// loader picks the AVX2 build where the CPU has it (ELF x86-64 only, not
// under the sanitizers). Both builds run the same operations in the same
// order (nothing is contracted into FMA), so they give the same samples.
#pragma once

#if defined(__ELF__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define MAROVEX_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define MAROVEX_AVX2_CLONE
#endif
