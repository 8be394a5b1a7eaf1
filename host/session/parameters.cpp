// SPDX-License-Identifier: MIT
#include "host/session/parameters.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/text/case_insensitive.h"
#include "host/text/close_names.h"
#include "host/text/failure.h"
#include "host/session/value_reading.h"

namespace host {

nlohmann::ordered_json toJson(const Parameter& parameter)
{
    nlohmann::ordered_json entry;
    entry["index"] = parameter.index;
    entry["id"] = parameter.id;
    entry["name"] = parameter.name;
    entry["unit"] = parameter.unit;
    entry["kind"] = parameter.kind;
    if (parameter.min) entry["min"] = *parameter.min;
    if (parameter.max) entry["max"] = *parameter.max;
    if (parameter.defaultValue) entry["default"] = *parameter.defaultValue;
    entry["choices"] = parameter.choices;
    return entry;
}

namespace {

// Fills in what the descriptor says; a descriptor that does not parse is ignored, as if
// the plug-in had given none.
void applyDescriptor(const std::string& text, std::vector<Parameter>& parameters)
{
    const nlohmann::json descriptor = nlohmann::json::parse(text, nullptr, false);
    if (descriptor.is_discarded() || !descriptor.contains("params") || !descriptor["params"].is_array()) return;
    for (const nlohmann::json& entry : descriptor["params"]) {
        const int64_t index = entry.value("index", int64_t{-1});
        if (index < 0 || index >= static_cast<int64_t>(parameters.size())) continue;
        Parameter& parameter = parameters[static_cast<size_t>(index)];
        parameter.id = entry.value("id", "");
        parameter.unit = entry.value("unit", parameter.unit);
        parameter.kind = entry.value("kind", "");
        if (entry.contains("min") && entry["min"].is_number()) parameter.min = entry["min"].get<double>();
        if (entry.contains("max") && entry["max"].is_number()) parameter.max = entry["max"].get<double>();
        if (entry.contains("default") && entry["default"].is_number())
            parameter.defaultValue = entry["default"].get<double>();
        if (entry.contains("choices") && entry["choices"].is_array())
            for (const nlohmann::json& choice : entry["choices"])
                if (choice.is_string()) parameter.choices.push_back(choice.get<std::string>());
    }
}

}  // namespace

std::string joined(const std::vector<std::string>& texts)
{
    std::string result;
    for (const std::string& text : texts) result += (result.empty() ? "" : ", ") + text;
    return result;
}

std::string joined(const std::vector<std::string>& texts, const std::string& last)
{
    std::string result;
    for (size_t k = 0; k < texts.size(); ++k) result += (k == 0 ? "" : k + 1 == texts.size() ? last : ", ") + texts[k];
    return result;
}

std::string formatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

PluginDescription describe(const EffectHost& host)
{
    PluginDescription description;
    for (int32_t index = 0; index < host.effect().numParams; ++index) {
        Parameter parameter;
        parameter.index = index;
        parameter.name = host.text(vst2::effGetParamName, index);
        parameter.unit = host.text(vst2::effGetParamLabel, index);
        description.parameters.push_back(parameter);
    }
    description.json = host.descriptorJson();
    if (description.json) applyDescriptor(*description.json, description.parameters);
    return description;
}

const Parameter& findParameter(const std::vector<Parameter>& parameters, const std::string& key)
{
    for (const Parameter& parameter : parameters)
        if (!parameter.id.empty() && equalIgnoringCase(parameter.id, key)) return parameter;
    for (const Parameter& parameter : parameters)
        if (equalIgnoringCase(parameter.name, key)) return parameter;
    if (!key.empty() && key.size() < 10 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const size_t index = std::stoul(key);
        for (const Parameter& parameter : parameters)
            if (parameter.numericId == index) return parameter;
        if (index < parameters.size()) return parameters[index];
    }
    std::vector<std::string> known, names;
    std::vector<const Parameter*> named;
    for (const Parameter& parameter : parameters) {
        known.push_back(parameter.key());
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
    if (!parameter.choices.empty()) return "one of " + joined(parameter.choices);
    if (parameter.kind == "bool") return "On or Off (or yes/no, true/false, 1/0)";
    if (parameter.min && parameter.max)
        return "a number from " + formatNumber(*parameter.min) + " to " + formatNumber(*parameter.max) +
               (parameter.unit.empty() ? "" : " " + parameter.unit);
    return "only texts that it reads itself, and it gives no list of them (--set-normalized " + parameter.key() +
           "=V sets its host value, 0 to 1)";
}

std::string setFromText(const EffectHost& host, const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const ReadValue read = readPlainValue(parameter, text, outOfRange);
    std::string copy = read.text;
    if (host.dispatch(vst2::effString2Parameter, parameter.index, 0, copy.data()) == 0)
        throw Failure(kExitUsage, "parameter '" + parameter.key() +
                                      "' does not accept \"" + text + "\"; it accepts " + acceptedTexts(parameter));
    return read.warning;
}

std::string setNormalized(const EffectHost& host, const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    std::string warning;
    const float value = readNormalizedValue(parameter, text, outOfRange, warning);
    host.effect().setParameter(&host.effect(), parameter.index, value);
    return warning;
}

std::string displayWithUnit(const EffectHost& host, const Parameter& parameter)
{
    const std::string display = host.text(vst2::effGetParamDisplay, parameter.index);
    return parameter.unit.empty() ? display : display + " " + parameter.unit;
}

}  // namespace host
