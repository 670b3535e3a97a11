// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#pragma once

// The maker's vendor text, reported by every plug-in of the suite.
constexpr const char* kVendorText = "Fernwick Audio";
