// SPDX-License-Identifier: MIT
// The state file of a VST 3 plug-in: its component's and its controller's state, and the
// class they belong to. Layout, all numbers little-endian:
//   0   8 bytes  "VST3STAT"
//   8   4 bytes  version, 1
//   12  16 bytes the class id, as the factory lists it
//   28  8 bytes  N, the component state's length, then its N bytes
//       8 bytes  M, the controller state's length, then its M bytes, and nothing after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst3/interface.h"

namespace host {

struct Vst3State {
    vst3::Iid classId = {};
    std::vector<uint8_t> component;
    std::vector<uint8_t> controller;
};

std::vector<char> vst3StateFileBytes(const Vst3State& state);

// Whether the bytes begin as such a file does.
bool isVst3StateFile(const std::vector<char>& bytes);

// Throws Failure (status 1) naming the file when the bytes are no such file, or are
// truncated or longer than their lengths say.
Vst3State readVst3StateFile(const std::vector<char>& bytes, const std::string& path);

// The class id as 32 hexadecimal digits, in its bytes' order.
std::string classIdText(const vst3::Iid& classId);

}  // namespace host
