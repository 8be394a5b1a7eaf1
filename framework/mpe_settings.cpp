// SPDX-License-Identifier: MIT
#include "framework/mpe_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/plugin.h"
#include "framework/saturating_round.h"

namespace rad {
namespace {

constexpr int32_t kReadSettings = 1;
constexpr int32_t kWriteSettings = 2;
// The smallest record accepted is the full 64 bytes, because a read fills it to the end of
// reserved.
constexpr int32_t kMinRecordSize = static_cast<int32_t>(sizeof(MpeSettings));
constexpr int32_t kMaxMemberChannels = 15;
constexpr int32_t kMaxPitchBendRange = 96;

// A plug-in that declares MPE but names a role parameter outside its table is refused
// rather than read out of bounds.
bool namesRoleParameters(const Plugin& plugin)
{
    return plugin.isParameterIndex(plugin.mpeEnabledParam) && plugin.isParameterIndex(plugin.mpeZoneParam) &&
           plugin.isParameterIndex(plugin.mpeMemberChannelsParam) &&
           plugin.isParameterIndex(plugin.mpePitchBendRangeParam) && plugin.isParameterIndex(plugin.lockParam1);
}

// Halves away from zero.
int32_t roundedPlain(const Plugin& plugin, int32_t index) { return roundToInt32(plugin.getParameterPlain(index)); }

// Unchanged values are left alone so that the host records no automation for them.
void setRole(Plugin& plugin, int32_t index, float plain)
{
    if (plugin.getParameterPlain(index) == plain) return;
    plugin.setParameterPlain(index, plain);
    const HostHooks& hooks = plugin.hostHooks;
    // The host is told the value read back from the cell, so it hears what was stored after
    // clamping, not what was asked for.
    if (hooks.parameterEdited != nullptr) hooks.parameterEdited(hooks.host, index, plugin.getParameterNormalized(index));
}

// Channels count from 0. The lower zone's members run up from channel 1 and the upper zone's down
// from 14, so 5 members read as 1 to 5 or as 10 to 14. recordSize stays as the host set it.
void readSettings(const Plugin& plugin, MpeSettings& record)
{
    const bool upper = roundedPlain(plugin, plugin.mpeZoneParam) == 1;
    const int32_t members = std::clamp(roundedPlain(plugin, plugin.mpeMemberChannelsParam), 1, kMaxMemberChannels);
    record.recordVersion = 1;
    record.enabled = plugin.getParameterPlain(plugin.mpeEnabledParam) >= 0.5f ? 1 : 0;
    record.zone = upper ? 1 : 0;
    record.firstMemberChannel = upper ? 15 - members : 1;
    record.lastMemberChannel = upper ? 14 : members;
    record.pitchBendRange = roundedPlain(plugin, plugin.mpePitchBendRangeParam);
    std::memset(record.reserved, 0, sizeof record.reserved);
}

// The member count comes from the one channel that moves with it: first channel 10 in the upper
// zone gives 15 - 10 = 5, last channel 5 in the lower zone gives 5. A zone other than 1 counts as
// lower.
void writeSettings(Plugin& plugin, const MpeSettings& record)
{
    const bool on = record.enabled != 0;
    const bool upper = record.zone == 1;
    // Wide enough that 15 minus any channel the host sends cannot overflow.
    const int64_t wanted = upper ? 15 - static_cast<int64_t>(record.firstMemberChannel) : record.lastMemberChannel;
    // A count out of range is pulled in, not refused: an upper zone said to start at channel 15
    // gives 0, stored as 1.
    const int64_t members = std::clamp<int64_t>(wanted, 1, kMaxMemberChannels);
    const int32_t bend = std::clamp(record.pitchBendRange, 0, kMaxPitchBendRange);
    setRole(plugin, plugin.mpeEnabledParam, on ? 1.0f : 0.0f);
    setRole(plugin, plugin.mpeZoneParam, upper ? 1.0f : 0.0f);
    setRole(plugin, plugin.mpeMemberChannelsParam, static_cast<float>(members));
    setRole(plugin, plugin.mpePitchBendRangeParam, static_cast<float>(bend));
    // The first lock follows the enabled flag, so while MPE is on, setProgram and setChunk skip
    // the parameters of lock group 1.
    setRole(plugin, plugin.lockParam1, on ? 1.0f : 0.0f);
}

}  // namespace

// Returns 1 once the record is handled. Every refusal returns 0 before the record or a parameter
// is changed.
int32_t Plugin::mpeRequest(int32_t type, void* ptr)
{
    if (ptr == nullptr || mpeEnabledParam < 0) return 0;
    auto& record = *static_cast<MpeSettings*>(ptr);
    if (record.recordSize < kMinRecordSize || (type != kReadSettings && type != kWriteSettings)) return 0;
    // This must come before either branch: getParameterPlain indexes the table without a check of
    // its own.
    if (!namesRoleParameters(*this)) return 0;
    if (type == kReadSettings) {
        readSettings(*this, record);
    } else {
        writeSettings(*this, record);
    }
    return 1;
}

}  // namespace rad
