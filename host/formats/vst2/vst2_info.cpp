// SPDX-License-Identifier: MIT
#include "host/formats/vst2/vst2_info.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/vst2/program_files.h"
#include "host/formats/vst2/vst2_parameters.h"
#include "host/session/parameters.h"
#include "host/text/flag_names.h"
#include "host/text/text_table.h"
#include "vst2/program_file/program_file.h"

namespace host {

namespace {

// Gathers what a started plug-in says about itself into one PluginReport, both as an ordered JSON
// object and as text lines with a parameter table. vst2Report reads the AEffect fields and asks
// the dispatcher, fills the JSON, and then builds much of the text from it, so the two agree. Each
// table row takes its display text from a JSON entry and the rest from the Parameter that the
// entry's index points to. rangeText and rangeJson test their cases in the same order and have to
// change together. vst2Presets lists the program files that findPresets returns.
const char* const kCapabilities[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                     "sendVstMidiEvent", "receiveVstTimeInfo",  "offline",
                                     "bypass",           "MPE",                 "radMPESettings"};

std::string categoryName(intptr_t category)
{
    // The place in this array is the category number, so the order is fixed and the bound of 12
    // below has to grow with it. Category 2 reads "instrument"; 12 or a negative number falls back
    // to text such as "category 12".
    static const char* const names[] = {"unknown",     "effect",      "instrument", "analysis",
                                        "mastering",   "spatialiser", "room effect", "surround effect",
                                        "restoration", "offline",     "shell",       "generator"};
    return category >= 0 && category < 12 ? names[category] : "category " + std::to_string(category);
}

// Zero is the answer of a plug-in that does not know the question. vst2Report compares these exact
// words when it groups the capabilities, so a changed word here would drop its group from the
// text.
std::string canDoAnswer(intptr_t answer) { return answer > 0 ? "yes" : answer < 0 ? "no" : "don't know"; }

std::vector<std::string> effectFlagNames(int32_t flags)
{
    static const FlagName names[] = {
        {vst2::effFlagsHasEditor, "editor"},          {vst2::effFlagsCanReplacing, "replacing"},
        {vst2::effFlagsProgramChunks, "state chunks"}, {vst2::effFlagsIsSynth, "instrument"},
        {vst2::effFlagsNoSoundInStop, "silent when stopped"}, {vst2::effFlagsCanDoubleReplacing, "double precision"},
    };
    return flagNames(static_cast<uint32_t>(flags), names);
}

// Choices go before the kind, and the kind before the limits. Both limits have to be known: a
// parameter with a min but no max is shown as "0 .. 1".
std::string rangeText(const Parameter& parameter)
{
    if (!parameter.choices.empty()) return labelsCell(parameter.choices);
    if (parameter.kind == "bool") return "Off On";
    if (parameter.min && parameter.max) return formatNumber(*parameter.min) + " .. " + formatNumber(*parameter.max);
    return "0 .. 1";
}

// The range the table shows, as JSON: labels, a plain range in the unit, or, where the
// plug-in tells neither, the host value's 0 to 1.
nlohmann::ordered_json rangeJson(const Parameter& parameter)
{
    nlohmann::ordered_json range;
    if (!parameter.choices.empty()) range["labels"] = parameter.choices;
    else if (parameter.kind == "bool") range["labels"] = {"Off", "On"};
    else if (parameter.min && parameter.max) {
        range["min"] = *parameter.min;
        range["max"] = *parameter.max;
        range["unit"] = parameter.unit;
    } else {
        // These limits belong to the host value and not to the parameter's unit; hostValue lets a
        // reader tell them from a real range that happens to run from 0 to 1.
        range["min"] = 0;
        range["max"] = 1;
        range["hostValue"] = true;
    }
    return range;
}

// A default is read as a position among the choices first, then as a switch, then as a number.
// With the choices "Sine" and "Saw", 1 gives "Saw", while 2 is past the end and is shown as a
// number. "-" stands for a default the plug-in did not tell.
std::string defaultText(const Parameter& parameter)
{
    if (!parameter.defaultValue) return "-";
    const double value = *parameter.defaultValue;
    // Checked before the conversion, which is undefined for a value outside size_t.
    if (value >= 0 && value < static_cast<double>(parameter.choices.size())) {
        return parameter.choices[static_cast<size_t>(value)];
    }
    // A switch counts as on from the middle of its range: 0.5 gives "On", 0.49 gives "Off".
    if (parameter.kind == "bool") return value >= 0.5 ? "On" : "Off";
    return formatNumber(value);
}

}  // namespace

PluginReport vst2Report(EffectHost& host, const ReportRequest& request)
{
    host.start();
    const vst2::AEffect& effect = host.effect();
    // Asked for once; the JSON entries and the table rows below both draw on this list.
    const PluginDescription description = describe(host);
    const std::string& stateFile = request.stateFile;

    PluginReport report;
    nlohmann::ordered_json& info = report.json;
    info["plugin"] = host.pluginPath();
    info["name"] = host.text(vst2::effGetEffectName);
    info["vendor"] = host.text(vst2::effGetVendorString);
    info["product"] = host.text(vst2::effGetProductString);
    // The field is signed, so an id with its top bit set would print as a negative number without
    // the cast; -1 becomes 4294967295.
    info["uniqueId"] = static_cast<uint32_t>(effect.uniqueID);
    info["uniqueIdText"] = vst2::fourCharText(effect.uniqueID);
    info["version"] = effect.version;
    info["vendorVersion"] = host.dispatch(vst2::effGetVendorVersion);
    info["vstVersion"] = host.dispatch(vst2::effGetVstVersion);
    info["category"] = categoryName(host.dispatch(vst2::effGetPlugCategory));
    info["inputs"] = effect.numInputs;
    info["outputs"] = effect.numOutputs;
    info["latency"] = effect.initialDelay;
    info["tailSize"] = host.dispatch(vst2::effGetTailSize);
    info["programs"] = effect.numPrograms;
    info["flags"] = effectFlagNames(effect.flags);
    nlohmann::ordered_json canDo;
    // The questions go out word for word, and the ordered JSON keeps their order for the text
    // lines below. The dispatcher takes a pointer to non-const, hence the cast.
    for (const char* capability : kCapabilities)
        canDo[capability] = canDoAnswer(host.dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(capability)));
    info["canDo"] = canDo;
    // Tells whether the plug-in gave a descriptor at all; describe keeps the text even when it
    // does not parse.
    info["descriptor"] = description.json.has_value();
    // Made an array explicitly, so that a plug-in without parameters gives [] and not null.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const Parameter& parameter : description.parameters) {
        // The table loop below reads "index" back from this entry, so toJson has to keep writing
        // it.
        nlohmann::ordered_json entry = toJson(parameter);
        entry["range"] = rangeJson(parameter);
        entry["display"] = host.text(vst2::effGetParamDisplay, parameter.index);
        entry["value"] = host.effect().getParameter(&host.effect(), parameter.index);
        parameters.push_back(entry);
    }
    info["parameters"] = parameters;
    if (!stateFile.empty()) info["state"] = {{"file", stateFile}, {"holds", request.stateHeld}};

    // Taken from the JSON, so the plug-in is not asked a second time.
    report.name = info["name"].get<std::string>();
    report.maker = info["vendor"].get<std::string>();
    std::vector<ReportLine>& lines = report.lines;
    lines.push_back({"unique id", std::to_string(static_cast<uint32_t>(effect.uniqueID)) + " '" +
                                      vst2::fourCharText(effect.uniqueID) + "'"});
    lines.push_back({"version", std::to_string(effect.version) + " (vendor version " +
                                    std::to_string(static_cast<long>(host.dispatch(vst2::effGetVendorVersion))) +
                                    "), VST " + std::to_string(static_cast<long>(host.dispatch(vst2::effGetVstVersion)))});
    lines.push_back({"category", info["category"].get<std::string>()});
    lines.push_back({"channels", std::to_string(effect.numInputs) + " in, " + std::to_string(effect.numOutputs) + " out"});
    lines.push_back({"latency", latencyText(effect.initialDelay, request.sampleRate)});
    const std::string flags = joined(effectFlagNames(effect.flags));
    lines.push_back({"features", flags.empty() ? "-" : flags});
    lines.push_back({"programs", std::to_string(effect.numPrograms)});
    // One pass for each answer, and a heading without capabilities gets no line. If "bypass" is
    // answered with 1 and the others with 0, there is a "can do" line and a "no answer" line but
    // no "cannot do".
    for (const auto& [heading, answer] : {std::pair{"can do", "yes"}, {"cannot do", "no"}, {"no answer", "don't know"}}) {
        std::string capabilities;
        for (const auto& [capability, given] : canDo.items())
            if (given == answer) capabilities += (capabilities.empty() ? "" : ", ") + capability;
        if (!capabilities.empty()) lines.push_back({heading, capabilities});
    }
    if (!stateFile.empty()) lines.push_back({"state", stateFile + ": " + request.stateHeld + "; \"now\" shows its values"});
    lines.push_back({"parameters", std::to_string(effect.numParams) +
                                       (description.json ? " (ids, kinds and ranges from the plug-in's descriptor)" : "")});

    report.headings = {"#", "id", "name", "unit", "kind", "range", "default", "now"};
    for (const auto& entry : parameters) {
        // The index serves as a position because describe numbers the parameters from 0 without
        // gaps.
        const Parameter& parameter = description.parameters[entry["index"].get<size_t>()];
        report.rows.push_back({std::to_string(parameter.index), parameter.id.empty() ? "-" : parameter.id, parameter.name,
                               parameter.unit.empty() ? "-" : parameter.unit, parameter.kind.empty() ? "-" : parameter.kind,
                               rangeText(parameter), defaultText(parameter), entry["display"].get<std::string>()});
    }
    return report;
}

PresetList vst2Presets(const EffectHost& host)
{
    PresetList list;
    list.pluginName = host.text(vst2::effGetEffectName);
    // The second field is the file's path, which tells apart two presets of the same name.
    for (const PresetFile& preset : findPresets(host)) list.presets.push_back({preset.name, preset.path});
    // Set whether or not presets were found.
    list.noneText = "No presets of " + list.pluginName +
                    " are installed (in presets/ beside the host, or in /usr/share/hollowtide/presets)";
    return list;
}

}  // namespace host
