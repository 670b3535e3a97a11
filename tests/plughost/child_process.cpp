// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

RunningPlughost::RunningPlughost(const std::vector<std::string>& args, const std::string& input,
                                 const RunSetting& setting) {
    RunSetting shown = setting;
    std::string limits;
    std::swap(limits, shown.limits);  // before the exec, which they must outlive
    const std::string command = (limits.empty() ? "" : limits + " && ") + "exec " + plughostCommand(args, shown) +
                                " <" + (input.empty() ? std::string("/dev/null") : shellQuoted(input)) + " >" +
                                shellQuoted(capture.file("out")) + " 2>" + shellQuoted(capture.file("err"));
    child = fork();
    if (child == 0) {
        // A test that ignores SIGPIPE for itself must not pass that on.
        signal(SIGPIPE, SIG_DFL);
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

bool waitForTemporaryFile(pid_t pid, const ScratchDir& folder, double seconds) {
    namespace fs = std::filesystem;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    while (std::chrono::steady_clock::now() < until) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(descriptors, error)) {
            const std::string target = fs::read_symlink(entry.path(), error).string();
            if (error || target.rfind(folder.path + "/", 0) != 0) continue;
            if (target.find(" (deleted)") != std::string::npos || target.find(".partial-") != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
