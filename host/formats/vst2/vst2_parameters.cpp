// SPDX-License-Identifier: MIT
#include "host/formats/vst2/vst2_parameters.h"

#include <nlohmann/json.hpp>

#include "host/session/value_reading.h"
#include "host/text/failure.h"

namespace host {

namespace {

// Fills in what the descriptor says; a descriptor that does not parse is ignored, as if
// the plug-in had given none.
void applyDescriptor(const std::string& text, std::vector<Parameter>& parameters)
{
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json descriptor = nlohmann::json::parse(text, nullptr, false);
    if (descriptor.is_discarded() || !descriptor.contains("params") || !descriptor["params"].is_array()) return;
    for (const nlohmann::json& entry : descriptor["params"]) {
        // Entries are matched by their index, not by their place in the list. A missing index
        // reads as -1 and is skipped, as is one past the end: with 8 parameters, 0 to 7 are taken.
        const int64_t index = entry.value("index", int64_t{-1});
        if (index < 0 || index >= static_cast<int64_t>(parameters.size())) continue;
        Parameter& parameter = parameters[static_cast<size_t>(index)];
        parameter.id = entry.value("id", "");
        // The label from the dispatcher stays when the descriptor names no unit; id and kind have
        // no such source and become empty.
        parameter.unit = entry.value("unit", parameter.unit);
        parameter.kind = entry.value("kind", "");
        // Each limit is taken on its own, so a parameter can end up with only one of them; readers
        // have to test both.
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

// The dispatcher fills the list first, one entry for each index, so that position and index agree
// when applyDescriptor looks entries up. A plug-in without a descriptor still gets its names and
// units.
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

std::string setFromText(const EffectHost& host, const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const ReadValue read = readPlainValue(parameter, text, outOfRange);
    // The plug-in receives a pointer it could write through, so it gets a copy of the text.
    std::string copy = read.text;
    // Zero means the plug-in refused the text. The message quotes what the user typed, not the
    // text as readPlainValue returned it.
    if (host.dispatch(vst2::effString2Parameter, parameter.index, 0, copy.data()) == 0)
        throw Failure(kExitUsage, "parameter '" + parameter.key() +
                                      "' does not accept \"" + text + "\"; it accepts " + acceptedTexts(parameter));
    return read.warning;
}

std::string setNormalized(const EffectHost& host, const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    std::string warning;
    // setParameter returns nothing, so this reading is the only place where a value can be
    // refused; the warning comes back through the last argument.
    const float value = readNormalizedValue(parameter, text, outOfRange, warning);
    host.effect().setParameter(&host.effect(), parameter.index, value);
    return warning;
}

std::string displayWithUnit(const EffectHost& host, const Parameter& parameter)
{
    const std::string display = host.text(vst2::effGetParamDisplay, parameter.index);
    // Without a unit no trailing space is added.
    return parameter.unit.empty() ? display : display + " " + parameter.unit;
}


}  // namespace host
