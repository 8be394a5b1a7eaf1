// SPDX-License-Identifier: MIT
// The host's numeric parameter ids. Saved sessions and automation name parameters by
// these ids, so they never change:
// - a parameter of the effect's table has its index in the table as id (the table's
//   order is fixed and new parameters are appended), 0 to kFirstAdapterId - 1;
// - the adapter's own parameters have ids from kFirstAdapterId on, each given once and
//   never reused: the program change is kProgramChangeId, and the ids from kFirstMeterId
//   on are kept for the effect's meters, one per meter in the effect's order (new meters
//   are appended), kMeterIdCount of them.
#pragma once

#include <cstdint>

#include "vst3/interface.h"

namespace vst3 {

constexpr ParamID kFirstAdapterId = 1000;
constexpr ParamID kProgramChangeId = kFirstAdapterId;
constexpr ParamID kFirstMeterId = kFirstAdapterId + 1;
constexpr ParamID kMeterIdCount = 16;

// The one program list: the factory presets, in the root unit.
constexpr ProgramListID kFactoryProgramListId = 1;

}  // namespace vst3
