// SPDX-License-Identifier: MIT
// A VST 2.x plug-in's parameters: names and units from the dispatcher, ids, kinds, ranges
// and choices from the descriptor JSON where the plug-in answers the tool request.
#pragma once

#include <string>

#include "host/formats/vst2/effect_host.h"
#include "host/session/parameters.h"

namespace host {

PluginDescription describe(const EffectHost& host);

// Sets a parameter from a text read strictly (value_reading.h), through the plug-in's
// effString2Parameter; throws Failure naming the texts the parameter accepts when either
// refuses it. Returns why the value was changed (clamped), or nothing.
std::string setFromText(const EffectHost& host, const Parameter& parameter, const std::string& text,
                        OutOfRange outOfRange = OutOfRange::Refuse);

// Sets a parameter's host value, 0 to 1, through setParameter; returns as setFromText.
std::string setNormalized(const EffectHost& host, const Parameter& parameter, const std::string& text,
                          OutOfRange outOfRange = OutOfRange::Refuse);

// The display text with its unit, e.g. "75.0 %".
std::string displayWithUnit(const EffectHost& host, const Parameter& parameter);

}  // namespace host
