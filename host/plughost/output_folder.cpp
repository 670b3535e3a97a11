// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "output_folder.h"

#include <filesystem>

HostError folderError(const std::string& folder, const std::error_code& error) {
    std::error_code ignored;
    const auto status = std::filesystem::status(folder, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return fileError("cannot write into " + folder + ": it is a file, not a folder");
    return fileError("cannot create " + folder + ": " + (error ? error.message() : "it is not a folder"));
}
