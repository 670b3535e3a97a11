// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host_error.h"
#include "output_target.h"
#include "standard_output.h"

namespace fs = std::filesystem;

namespace {

// A file as found through one name (or a descriptor, which has none).
struct Entry {
    struct stat file {};
    bool named = false;
    struct stat folder {};  // the folder holding the name
    std::string name;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool describeDescriptor(int fd, Entry& entry) { return fd >= 0 && fstat(fd, &entry.file) == 0; }

// `path` has no symlink as its last part (outputPath follows those).
bool describePath(const fs::path& path, Entry& entry) {
    if (stat(path.c_str(), &entry.file) != 0) return false;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    entry.named = stat(folder.c_str(), &entry.folder) == 0;
    entry.name = path.filename().string();
    return true;
}

}  // namespace

void refuseOutputOverInput(const std::string& in, const std::string& out) {
    Entry input, output;
    const bool inputKnown = in == "-" ? describeDescriptor(STDIN_FILENO, input) : describePath(outputPath(in), input);
    const fs::path target = outputPath(out);
    const bool outputKnown =
        target == "-" ? describeDescriptor(standardOutputFd(), output) : describePath(target, output);
    if (!inputKnown || !outputKnown || !S_ISREG(input.file.st_mode) || !sameFile(input.file, output.file)) return;
    // Two names in different places (or two names in one folder) are hard
    // links: the rename puts the output under OUT's name only.
    const bool otherEntry = input.named && output.named && input.file.st_nlink > 1 &&
                            !(sameFile(input.folder, output.folder) && input.name == output.name);
    if (otherEntry) return;
    const std::string what = in == "-" ? "the file on standard input" : "the input file " + in;
    throw fileError("cannot write " + out + ": it is " + what + ", which the output would replace; " +
                    "write to another file");
}
