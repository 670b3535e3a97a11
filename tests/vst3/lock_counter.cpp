// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace {
thread_local bool counting = false;
thread_local size_t locks = 0;

// The C library's own function of that name.
template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void count() {
    if (counting) ++locks;
}
}  // namespace

void startCountingLocks() {
    locks = 0;
    counting = true;
}

size_t stopCountingLocks() {
    counting = false;
    return locks;
}

#define EXPORTED __attribute__((visibility("default")))

extern "C" {
EXPORTED int pthread_mutex_lock(pthread_mutex_t* mutex) {
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    count();
    return real(mutex);
}
EXPORTED int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    count();
    return real(mutex);
}
EXPORTED int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    count();
    return real(lock);
}
EXPORTED int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    count();
    return real(lock);
}
EXPORTED int pthread_spin_lock(pthread_spinlock_t* lock) {
    static const auto real = next<int (*)(pthread_spinlock_t*)>("pthread_spin_lock");
    count();
    return real(lock);
}
EXPORTED int sem_wait(sem_t* semaphore) {
    static const auto real = next<int (*)(sem_t*)>("sem_wait");
    count();
    return real(semaphore);
}
EXPORTED int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    static const auto real = next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    count();
    return real(condition, mutex);
}
}
