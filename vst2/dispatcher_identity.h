// SPDX-License-Identifier: MIT
// The dispatcher's answers about identity, capabilities, pins, MIDI channels and the
// vendor requests.
#pragma once

#include <cstdint>

#include "framework/plugin.h"

namespace vst2 {

// Answers 0 for an opcode that is not one of these requests.
intptr_t dispatchIdentity(rad::Plugin& plugin, int32_t opcode, int32_t index, intptr_t value, void* ptr);

}  // namespace vst2
