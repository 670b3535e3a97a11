// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "signal_handlers.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "exit_codes.h"
#include "plugin_step.h"
#include "write_fully.h"

namespace {

constexpr size_t kMaxPath = 8192;
char temporaryPath[kMaxPath];
std::atomic<bool> haveTemporary{false};
std::atomic<int> reportFd{STDERR_FILENO};
std::atomic<const char*> reportPrefix{"plughost: "};

// Room for the handler when a plug-in has run the stack out.
alignas(16) char alternateStack[64 * 1024];

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV, invalid memory access";
        case SIGBUS: return "SIGBUS, bus error";
        case SIGILL: return "SIGILL, illegal instruction";
        case SIGFPE: return "SIGFPE, arithmetic fault";
        case SIGABRT: return "SIGABRT, aborted";
        default: return "signal";
    }
}

void writeText(int fd, const char* text) { writeFully(fd, text, std::strlen(text)); }

void removeTemporary() {
    if (haveTemporary.exchange(false)) unlink(temporaryPath);
}

// Ends the process the way `signal` would have without our handler.
[[noreturn]] void endBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void onInterrupt(int signal) {
    // A plug-in's forked child shares no output of ours to clean up.
    if (!PluginStep::inForkedChild()) removeTemporary();
    endBySignal(signal);
}

void onCrash(int signal) {
    if (PluginStep::inForkedChild()) _exit(exitStatus(ExitCode::PluginFailed));
    removeTemporary();
    const char* plugin = PluginStep::currentPlugin();
    const char* step = PluginStep::currentStep();
    if (plugin == nullptr) endBySignal(signal);  // not in a plug-in: our own fault
    const int fd = reportFd.load();
    writeText(fd, reportPrefix.load());
    writeText(fd, "plug-in ");
    writeText(fd, plugin);
    writeText(fd, " crashed (");
    writeText(fd, signalName(signal));
    writeText(fd, ") while ");
    writeText(fd, step ? step : "in use");
    writeText(fd, "\n");
    _exit(exitStatus(ExitCode::PluginFailed));
}

// exit() called inside a plug-in step is the plug-in ending the process under
// us: its output would be cut short with a success status. Runs from exit's
// handlers in the calling thread, so it does what a signal handler may only.
void onExitInPlugin() {
    // A plug-in's forked child ends without flushing the copies of our buffers.
    if (PluginStep::inForkedChild()) _exit(0);
    const char* plugin = PluginStep::currentPlugin();
    if (plugin == nullptr) return;  // our own, ordinary end
    removeTemporary();
    const char* step = PluginStep::currentStep();
    const int fd = reportFd.load();
    writeText(fd, reportPrefix.load());
    writeText(fd, "plug-in ");
    writeText(fd, plugin);
    writeText(fd, " ended the process (it called exit) while ");
    writeText(fd, step ? step : "in use");
    writeText(fd, "\n");
    _exit(exitStatus(ExitCode::PluginFailed));
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    // Only where the signal would end us: one ignored (nohup, a background
    // job) stays ignored, and a profiler's own handler stays in place.
    for (int signal : endingSignals()) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL)
            handle(signal, onInterrupt, 0);
    }
    // A file-size limit then fails the write (EFBIG), reported in one line.
    handle(SIGXFSZ, SIG_IGN, 0);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) handle(signal, onCrash, SA_ONSTACK | SA_NODEFER);
    std::atexit(onExitInPlugin);
    std::at_quick_exit(onExitInPlugin);
}

const std::vector<int>& endingSignals() {
    static const std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                             SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
    return signals;
}

void removeOnSignal(const std::string& path) {
    haveTemporary.store(false);
    if (path.size() >= kMaxPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    haveTemporary.store(true);
}

void forgetTemporaryFile() { haveTemporary.store(false); }

void removeTemporaryFile() { removeTemporary(); }

void reportCrashesTo(int fd, const char* prefix) {
    reportFd.store(fd);
    reportPrefix.store(prefix);
}
