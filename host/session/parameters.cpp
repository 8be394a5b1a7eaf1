// SPDX-License-Identifier: MIT
#include "host/session/parameters.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/text/case_insensitive.h"
#include "host/text/close_names.h"
#include "host/text/failure.h"

namespace host {

// Describes parameters as JSON and as message text, and finds the one a command line key means.
// The lookup tries exact matches first, from the most specific kind to the least, and turns to
// suggestions only when all of them fail. The joining and number helpers build the wording of
// those messages.
nlohmann::ordered_json toJson(const Parameter& parameter)
{
    nlohmann::ordered_json entry;
    entry["index"] = parameter.index;
    entry["id"] = parameter.id;
    entry["name"] = parameter.name;
    entry["unit"] = parameter.unit;
    entry["kind"] = parameter.kind;
    // A bound or default the plug-in did not give is left out of the entry, not written as null.
    if (parameter.min) entry["min"] = *parameter.min;
    if (parameter.max) entry["max"] = *parameter.max;
    if (parameter.defaultValue) entry["default"] = *parameter.defaultValue;
    entry["choices"] = parameter.choices;
    return entry;
}


std::string joined(const std::vector<std::string>& texts)
{
    std::string result;
    for (const std::string& text : texts) result += (result.empty() ? "" : ", ") + text;
    return result;
}

std::string joined(const std::vector<std::string>& texts, const std::string& last)
{
    std::string result;
    // The first text gets no separator, so a single text comes out alone and last is used only
    // from two texts on.
    for (size_t k = 0; k < texts.size(); ++k) result += (k == 0 ? "" : k + 1 == texts.size() ? last : ", ") + texts[k];
    return result;
}

std::string formatNumber(double value)
{
    char text[32];
    // Six significant digits without trailing zeros: 0.50 gives 0.5, and 1234567 gives
    // 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const Parameter& findParameter(const std::vector<Parameter>& parameters, const std::string& key)
{
    // All ids are tried before any name, so a key that is one parameter's id and another's name
    // finds the first. Empty ids are skipped, or an empty key would match them.
    for (const Parameter& parameter : parameters)
        if (!parameter.id.empty() && equalIgnoringCase(parameter.id, key)) return parameter;
    for (const Parameter& parameter : parameters)
        if (equalIgnoringCase(parameter.name, key)) return parameter;
    // At most nine digits, so the number stays below 1000000000 and stoul cannot overflow.
    if (!key.empty() && key.size() < 10 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const size_t index = std::stoul(key);
        // The format's own number wins over the position in the list. A parameter without one
        // never compares equal here.
        for (const Parameter& parameter : parameters)
            if (parameter.numericId == index) return parameter;
        if (index < parameters.size()) return parameters[index];
    }
    std::vector<std::string> known, names;
    std::vector<const Parameter*> named;
    for (const Parameter& parameter : parameters) {
        known.push_back(parameter.key());
        // names and named grow in step: the entry at a position in names belongs to the parameter
        // at the same position in named. A parameter with both an id and a name has two entries,
        // so the suggestions below are checked for duplicates.
        for (const std::string* name : {&parameter.id, &parameter.name})
            if (!name->empty()) {
                names.push_back(*name);
                named.push_back(&parameter);
            }
    }
    if (known.empty()) throw Failure(kExitUsage, "unknown parameter '" + key + "': the plug-in has none");
    std::vector<std::string> suggested;
    for (const size_t at : closeNames(key, names))
        if (std::find(suggested.begin(), suggested.end(), "'" + named[at]->key() + "'") == suggested.end())
            suggested.push_back("'" + named[at]->key() + "'");
    if (suggested.empty()) throw Failure(kExitUsage, "unknown parameter '" + key + "'; known: " + joined(known));
    throw Failure(kExitUsage,
                  "unknown parameter '" + key + "'; did you mean " + joined(suggested, " or ") + "? (info lists them all)");
}

std::string acceptedTexts(const Parameter& parameter)
{
    // Choices come first, so a parameter that has both choices and a range is described by its
    // choices.
    if (!parameter.choices.empty()) return "one of " + joined(parameter.choices);
    if (parameter.kind == "bool") return "On or Off (or yes/no, true/false, 1/0)";
    if (parameter.min && parameter.max)
        return "a number from " + formatNumber(*parameter.min) + " to " + formatNumber(*parameter.max) +
               (parameter.unit.empty() ? "" : " " + parameter.unit);
    return "only texts that it reads itself, and it gives no list of them (--set-normalized " + parameter.key() +
           "=V sets its host value, 0 to 1)";
}

}  // namespace host
