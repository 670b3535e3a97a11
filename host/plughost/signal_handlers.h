// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The signals that end plughost. An interrupt (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF)
// removes a named temporary file of the output (an unnamed one goes with the
// process anyway) and ends the process as the signal would; a signal that
// was ignored or handled when plughost started is left so. SIGXFSZ is
// ignored, so a file-size limit makes the write fail with an error we report. A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) inside a plug-in
// step (see plugin_step.h) prints one line naming the plug-in and the step,
// removes the temporary file and exits with ExitCode::PluginFailed; a crash
// anywhere else is plughost's own and ends as the signal would. A plug-in that
// calls exit() or quick_exit() inside a step is reported the same way (it
// cannot be told from success otherwise); _exit() is beyond reach. In a
// child process a plug-in forked, the handlers only end it: its parent's
// temporary file and report are not its own.
#pragma once

#include <string>
#include <vector>

void installSignalHandlers();

// The interrupts above, which a named temporary file's creation holds back.
const std::vector<int>& endingSignals();

// The temporary file a signal should remove (one at a time); forgetting it
// means it has been renamed into place or removed already.
void removeOnSignal(const std::string& path);
void forgetTemporaryFile();
// Removes it now, for paths that end the process without unwinding.
void removeTemporaryFile();

// Crash reports go to `fd`, each line started by `prefix` (by default stderr
// and "plughost: "). Both must stay valid.
void reportCrashesTo(int fd, const char* prefix);
