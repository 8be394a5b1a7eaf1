// SPDX-License-Identifier: MIT
// The product's version, the one place it is written: CMake reads it from here, and every
// number that a host, a package or a preset file shows is derived from it.
#pragma once

#include <cstdint>

namespace hollowtide {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionMicro = 0;

// VST 2.x hosts read one integer: 1.1.0 is 1100.
inline constexpr int32_t kVstVersion = kVersionMajor * 1000 + kVersionMinor * 100 + kVersionMicro * 10;

// LV2 hosts compare lv2:minorVersion, then lv2:microVersion, and take an odd minor version
// for a development build: every release is given an even minor version that grows with
// the version, 2 * (100 * major + minor), and the micro version as it is.
inline constexpr int kLv2MinorVersion = 2 * (100 * kVersionMajor + kVersionMinor);
inline constexpr int kLv2MicroVersion = kVersionMicro;

}  // namespace hollowtide
