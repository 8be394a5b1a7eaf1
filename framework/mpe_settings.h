// SPDX-License-Identifier: MIT
// The MPE settings record that hosts read and write through the 'MPEs' vendor request.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rad {

struct MpeSettings {
    int32_t recordSize;
    int32_t recordVersion;
    int32_t enabled;
    int32_t zone;
    int32_t firstMemberChannel;
    int32_t lastMemberChannel;
    int32_t pitchBendRange;
    uint8_t reserved[36];
};

static_assert(offsetof(MpeSettings, recordSize) == 0);
static_assert(offsetof(MpeSettings, recordVersion) == 4);
static_assert(offsetof(MpeSettings, enabled) == 8);
static_assert(offsetof(MpeSettings, zone) == 12);
static_assert(offsetof(MpeSettings, firstMemberChannel) == 16);
static_assert(offsetof(MpeSettings, lastMemberChannel) == 20);
static_assert(offsetof(MpeSettings, pitchBendRange) == 24);
static_assert(offsetof(MpeSettings, reserved) == 28);
static_assert(sizeof(MpeSettings) == 64);

}  // namespace rad
