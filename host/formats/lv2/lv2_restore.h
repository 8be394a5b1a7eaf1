// SPDX-License-Identifier: MIT
// A lilv state restored into an instance, with what the plug-in's restore said:
// lilv_state_restore drops the status that the state interface returns.
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>

#include <optional>
#include <string>
#include <vector>

namespace host {

// Restores as lilv_state_restore does (the plug-in's state, then the port values through
// setValue) and returns the plug-in's status; success for a plug-in without state interface.
LV2_State_Status restoreState(const LilvState* state, LilvInstance* instance, LilvSetPortValueFunc setValue,
                              void* user, const LV2_Feature* const* features);

// The value of one property of the state, when it has that key and type.
std::optional<std::vector<char>> stateProperty(const LilvState* state, LV2_URID key, LV2_URID type);

// Hands the plug-in's restore a state of that one property, as a state of lilv's would;
// returns its status.
LV2_State_Status restoreProperty(LilvInstance* instance, LV2_URID key, LV2_URID type, const std::vector<char>& value,
                                 const LV2_Feature* const* features);

// e.g. "it lacks a property it needs"
std::string stateStatusText(LV2_State_Status status);

}  // namespace host
