// SPDX-License-Identifier: MIT
// HOLLOW TIDE as each format names it: what the host needs to find its own plug-in and to
// move its state between the formats. Plain values: each format's room converts them.
#pragma once

#include <cstdint>

namespace host {

// The VST 2.x unique id, the four characters 'Lv1T'.
constexpr int32_t kOwnVstId = 0x4C763154;
constexpr const char* kOwnLv2Uri = "urn:lorvane:hollowtide";
constexpr const char* kOwnClapId = "org.lorvane.hollowtide";
// The LV2 state's one property: the VST 2.x build's chunk, byte for byte.
constexpr const char* kOwnLv2ChunkKey = "urn:lorvane:hollowtide#chunk";
// The VST 3 build's one class, as four words; its component state is that chunk too.
constexpr uint32_t kOwnVst3ClassWords[4] = {0x6F1C2A57, 0xB3E04D19, 0x8A7F5C2E, 0x41D9B60C};

}  // namespace host
