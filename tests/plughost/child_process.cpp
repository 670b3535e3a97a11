// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

RunningPlughost::RunningPlughost(const std::vector<std::string>& args, const std::string& input) {
    const std::string command = "exec " + plughostCommand(args) + " <" +
                                (input.empty() ? std::string("/dev/null") : shellQuoted(input)) + " >" +
                                shellQuoted(capture.file("out")) + " 2>" + shellQuoted(capture.file("err"));
    child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

RunningPlughost::~RunningPlughost() {
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

int RunningPlughost::wait() {
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    child = -1;
    peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunningPlughost::err() const {
    std::ifstream in(capture.file("err"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitForEntry(const ScratchDir& folder, const std::string& part, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        for (const std::string& name : folder.entries())
            if (name.find(part) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
