// VECTOR_CLONES builds a function three times, plain, for AVX2 and for
// AVX-512, and the loader picks the widest build the CPU runs (ELF x86-64
// only, not under the sanitizers). All builds run the same operations in
// the same order, so they give the same samples: the suite is compiled with
// -ffp-contract=off, as the AVX-512 build could otherwise fuse a multiply
// and an add into one FMA rounding.
#pragma once

#if defined(__ELF__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VECTOR_CLONES
#endif
