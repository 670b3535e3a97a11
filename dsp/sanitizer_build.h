// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// SUITE_ASAN_BUILD / SUITE_TSAN_BUILD: this translation unit is built with
// AddressSanitizer / ThreadSanitizer. g++ says so with __SANITIZE_*__,
// clang only through __has_feature.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_ASAN_BUILD 1
#endif
#if __has_feature(thread_sanitizer)
#define SUITE_TSAN_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SUITE_ASAN_BUILD)
#define SUITE_ASAN_BUILD 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(SUITE_TSAN_BUILD)
#define SUITE_TSAN_BUILD 1
#endif
