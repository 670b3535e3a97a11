// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host_error.h"
#include "hosted_plugin.h"
#include "signal_handlers.h"
#include "write_fully.h"

namespace {

// A plug-in that has not answered by then is taken as hung.
constexpr int kProbeTimeoutMs = 20000;

// Tabs separate the fields of an answer and a newline ends it, so either one inside a name or
// message would break the parsing in probePlugin. "A\tB" becomes "A B".
std::string oneField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// In the child: the descriptor as one "ok" line, or the failure as one line.
[[noreturn]] void probeInChild(const std::string& path, int fd) {
    // What the plug-in prints is not ours to show; crash reports come to us.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // Set up before the plug-in is loaded, so that a crash while loading is reported too. The text
    // before the tab is the kind that probePlugin looks for.
    reportCrashesTo(fd, "crash\t");
    try {
        HostedPlugin plugin(path, 44100.0, 512);
        std::string name = plugin.instance().effectName();
        if (name.empty()) name = plugin.instance().productString();
        if (name.empty()) name = std::filesystem::path(path).stem().string();
        const AEffect& d = plugin.descriptor();
        std::ostringstream line;
        line << "ok\t" << d.uniqueID << "\t" << d.numInputs << "\t" << d.numOutputs << "\t" << d.numParams << "\t"
             << oneField(name) << "\n";
        // The answer is written while the plug-in is still open. If closing it then crashes or
        // hangs, the "ok" line is already in the pipe and the parent accepts it.
        const std::string text = line.str();
        writeFully(fd, text.data(), text.size());
    } catch (const std::exception& error) {
        const std::string text = "error\t" + oneField(error.what()) + "\n";
        writeFully(fd, text.data(), text.size());
    }
    // Unlike exit, _exit runs no atexit handlers and flushes no stdio buffers, which this child
    // inherited from the parent.
    _exit(0);
}

// Collects output until the pipe reaches its end, a read fails or the wait runs out. The time
// limit applies to each wait for data, not to the whole answer. After a timeout the child is
// killed, so the waitpid in probePlugin does not block on a hung plug-in, and what had arrived is
// still returned.
std::string readAnswer(int fd, pid_t child, bool& timedOut) {
    std::string answer;
    char buffer[4096];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, kProbeTimeoutMs);
        if (ready == 0) {
            timedOut = true;
            kill(child, SIGKILL);
            return answer;
        }
        // A signal can interrupt poll; the wait then starts again with the full time limit.
        if (ready < 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return answer;
        answer.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

ProbeResult probePlugin(const std::string& path) {
    ProbeResult result;
    int channel[2];
    if (pipe(channel) != 0) throw fileError(std::string("cannot start a probe: ") + std::strerror(errno));
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        throw fileError(std::string("cannot start a probe: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(channel[0]);
        probeInChild(path, channel[1]);
    }
    // The parent has to give up its own write end, or read would never see the end of the pipe and
    // each probe would last until the timeout.
    close(channel[1]);
    bool timedOut = false;
    const std::string answer = readAnswer(channel[0], child, timedOut);
    close(channel[0]);
    int status = 0;
    // Collects the ended child so that it does not stay behind as a zombie, and gets the status
    // used below when there was no answer.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    const std::string line = answer.substr(0, answer.find('\n'));
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    // A written answer counts for more than the way the child ended, so the timeout and the exit
    // status are looked at only when no known kind was received.
    if (kind == "ok") {
        std::string id, in, out, params;
        std::getline(fields, id, '\t');
        std::getline(fields, in, '\t');
        std::getline(fields, out, '\t');
        std::getline(fields, params, '\t');
        // The name comes last and is read up to the end of the line, after the four numeric
        // fields.
        std::getline(fields, result.name);
        result.ok = true;
        result.uniqueId = static_cast<int32_t>(std::strtol(id.c_str(), nullptr, 10));
        result.inputs = std::atoi(in.c_str());
        result.outputs = std::atoi(out.c_str());
        result.parameters = std::atoi(params.c_str());
    } else if (kind == "error" || kind == "crash") {
        std::getline(fields, result.failure);
    } else if (timedOut) {
        result.failure = "did not answer within " + std::to_string(kProbeTimeoutMs / 1000) + " s";
    } else if (WIFSIGNALED(status)) {
        result.failure = std::string("ended by signal ") + strsignal(WTERMSIG(status));
    } else {
        result.failure = "ended without an answer (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return result;
}
