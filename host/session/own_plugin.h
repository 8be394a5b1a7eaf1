// SPDX-License-Identifier: MIT
// HOLLOW TIDE as each format names it: what the host needs to find its own plug-in and to
// move its state between the formats.
#pragma once

#include "vst2/interface.h"
#include "vst3/interface.h"

namespace host {

constexpr int32_t kOwnVstId = vst2::fourCharCode("Lv1T");
constexpr const char* kOwnLv2Uri = "urn:lorvane:hollowtide";
constexpr const char* kOwnClapId = "org.lorvane.hollowtide";
// The LV2 state's one property: the VST 2.x build's chunk, byte for byte.
constexpr const char* kOwnLv2ChunkKey = "urn:lorvane:hollowtide#chunk";
// The VST 3 build's one class; its component state is that chunk too.
constexpr vst3::Iid kOwnVst3ClassId = vst3::iidOfWords(0x6F1C2A57, 0xB3E04D19, 0x8A7F5C2E, 0x41D9B60C);

}  // namespace host
