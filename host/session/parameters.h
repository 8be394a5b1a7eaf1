// SPDX-License-Identifier: MIT
// The plug-in's parameters as the host sees them, in any format: names, units, ids, kinds,
// ranges and choices, and how the command line finds one and names what it accepts.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Parameter {
    int32_t index = 0;
    std::string id;    // empty without a descriptor
    std::optional<uint32_t> numericId;  // the format's own number for it, where it has one (VST 3)
    std::string name;
    std::string unit;
    std::string kind;  // "float", "int", "bool" or "choice"; empty without a descriptor
    std::optional<double> min, max, defaultValue;
    std::vector<std::string> choices;

    // What messages call it: the id when the descriptor gave one.
    const std::string& key() const { return id.empty() ? name : id; }
};

struct PluginDescription {
    std::optional<std::string> json;  // the descriptor, when the plug-in gave one
    std::vector<Parameter> parameters;
};


// The parameter whose id or name equals key, ignoring case, or whose numeric id, else
// index, key is; throws Failure otherwise.
const Parameter& findParameter(const std::vector<Parameter>& parameters, const std::string& key);

// What becomes of a value outside the parameter's range.
enum class OutOfRange { Refuse, Clamp };

// What the parameter accepts, e.g. "one of 1/1, 1/2" or "a number from 0 to 100 %".
std::string acceptedTexts(const Parameter& parameter);

// The descriptive fields as info --json gives them.
nlohmann::ordered_json toJson(const Parameter& parameter);

std::string formatNumber(double value);
// The texts separated by commas.
std::string joined(const std::vector<std::string>& texts);
// The texts separated by commas, the last one by last, e.g. "a, b or c" for " or ".
std::string joined(const std::vector<std::string>& texts, const std::string& last);

}  // namespace host
