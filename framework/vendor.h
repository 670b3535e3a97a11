#pragma once

// The maker's vendor text, reported by every plug-in of the suite.
constexpr const char* kVendorText = "Fernwick Audio";
