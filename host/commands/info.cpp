// SPDX-License-Identifier: MIT
#include "host/commands/info.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/clap/clap_info.h"
#include "host/formats/clap/clap_library.h"
#include "host/formats/lv2/lv2_info.h"
#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/vst2/effect_host.h"
#include "host/formats/vst2/program_files.h"
#include "host/formats/vst2/vst2_parameters.h"
#include "host/session/parameters.h"
#include "vst2/program_file/program_file.h"
#include "host/formats/vst3/vst3_info.h"
#include "host/formats/vst3/vst3_module.h"
#include "host/text/text_table.h"

namespace host {

namespace {

constexpr double kInfoSampleRate = 48000.0;
constexpr int32_t kInfoBlockSize = 512;

const char* const kCapabilities[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                     "sendVstMidiEvent", "receiveVstTimeInfo",  "offline",
                                     "bypass",           "MPE",                 "radMPESettings"};

std::string categoryName(intptr_t category)
{
    static const char* const names[] = {"unknown",     "effect",      "instrument", "analysis",
                                        "mastering",   "spatialiser", "room effect", "surround effect",
                                        "restoration", "offline",     "shell",       "generator"};
    return category >= 0 && category < 12 ? names[category] : "category " + std::to_string(category);
}

std::string canDoAnswer(intptr_t answer) { return answer > 0 ? "yes" : answer < 0 ? "no" : "don't know"; }

std::vector<std::string> flagNames(int32_t flags)
{
    std::vector<std::string> names;
    if (flags & vst2::effFlagsHasEditor) names.push_back("editor");
    if (flags & vst2::effFlagsCanReplacing) names.push_back("replacing");
    if (flags & vst2::effFlagsProgramChunks) names.push_back("state chunks");
    if (flags & vst2::effFlagsIsSynth) names.push_back("instrument");
    if (flags & vst2::effFlagsNoSoundInStop) names.push_back("silent when stopped");
    if (flags & vst2::effFlagsCanDoubleReplacing) names.push_back("double precision");
    return names;
}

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
        range["min"] = 0;
        range["max"] = 1;
        range["hostValue"] = true;
    }
    return range;
}

std::string defaultText(const Parameter& parameter)
{
    if (!parameter.defaultValue) return "-";
    const double value = *parameter.defaultValue;
    // Checked before the conversion, which is undefined for a value outside size_t.
    if (value >= 0 && value < static_cast<double>(parameter.choices.size())) {
        return parameter.choices[static_cast<size_t>(value)];
    }
    if (parameter.kind == "bool") return value >= 0.5 ? "On" : "Off";
    return formatNumber(value);
}

}  // namespace

void printInfo(const std::string& pluginPath, bool asJson, const std::string& stateFile, std::FILE* out)
{
    if (namesVst3Bundle(pluginPath)) return printVst3Info(pluginPath, asJson, stateFile, out);
    if (namesLv2Plugin(pluginPath)) return printLv2Info(pluginPath, asJson, stateFile, out);
    if (namesClapPlugin(pluginPath)) return printClapInfo(pluginPath, asJson, stateFile, out);
    PluginLibrary library(pluginPath);
    EffectHost host(library, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
    const std::string stateHeld = stateFile.empty() ? std::string() : loadStateFile(host, stateFile);
    host.start();
    const vst2::AEffect& effect = host.effect();
    const PluginDescription description = describe(host);

    nlohmann::ordered_json info;
    info["plugin"] = pluginPath;
    info["name"] = host.text(vst2::effGetEffectName);
    info["vendor"] = host.text(vst2::effGetVendorString);
    info["product"] = host.text(vst2::effGetProductString);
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
    info["flags"] = flagNames(effect.flags);
    nlohmann::ordered_json canDo;
    for (const char* capability : kCapabilities)
        canDo[capability] = canDoAnswer(host.dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(capability)));
    info["canDo"] = canDo;
    info["descriptor"] = description.json.has_value();
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const Parameter& parameter : description.parameters) {
        nlohmann::ordered_json entry = toJson(parameter);
        entry["range"] = rangeJson(parameter);
        entry["display"] = host.text(vst2::effGetParamDisplay, parameter.index);
        entry["value"] = host.effect().getParameter(&host.effect(), parameter.index);
        parameters.push_back(entry);
    }
    info["parameters"] = parameters;
    if (!stateFile.empty()) info["state"] = {{"file", stateFile}, {"holds", stateHeld}};

    if (asJson) {
        std::fprintf(out, "%s\n", info.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return;
    }
    std::fprintf(out, "%s by %s (%s)\n", info["name"].get<std::string>().c_str(),
                 info["vendor"].get<std::string>().c_str(), pluginPath.c_str());
    std::fprintf(out, "  unique id   %u '%s'\n", static_cast<uint32_t>(effect.uniqueID), vst2::fourCharText(effect.uniqueID).c_str());
    std::fprintf(out, "  version     %d (vendor version %ld), VST %ld\n", effect.version,
                 static_cast<long>(host.dispatch(vst2::effGetVendorVersion)), static_cast<long>(host.dispatch(vst2::effGetVstVersion)));
    std::fprintf(out, "  category    %s\n", info["category"].get<std::string>().c_str());
    std::fprintf(out, "  channels    %d in, %d out\n", effect.numInputs, effect.numOutputs);
    std::fprintf(out, "  latency     %d frames (%.1f ms at 48 kHz)\n", effect.initialDelay,
                 effect.initialDelay * 1000.0 / kInfoSampleRate);
    const std::string flags = joined(flagNames(effect.flags));
    std::fprintf(out, "  features    %s\n", flags.empty() ? "-" : flags.c_str());
    std::fprintf(out, "  programs    %d\n", effect.numPrograms);
    for (const auto& [heading, answer] : {std::pair{"can do", "yes"}, {"cannot do", "no"}, {"no answer", "don't know"}}) {
        std::string capabilities;
        for (const auto& [capability, given] : canDo.items())
            if (given == answer) capabilities += (capabilities.empty() ? "" : ", ") + capability;
        if (!capabilities.empty()) std::fprintf(out, "  %-11s %s\n", heading, capabilities.c_str());
    }
    if (!stateFile.empty())
        std::fprintf(out, "  state       %s: %s; \"now\" shows its values\n", stateFile.c_str(), stateHeld.c_str());
    std::fprintf(out, "  parameters  %d%s\n\n", effect.numParams,
                 description.json ? " (ids, kinds and ranges from the plug-in's descriptor)" : "");

    const std::vector<std::string> headings = {"#", "id", "name", "unit", "kind", "range", "default", "now"};
    std::vector<std::vector<std::string>> rows;
    for (const auto& entry : parameters) {
        const Parameter& parameter = description.parameters[entry["index"].get<size_t>()];
        rows.push_back({std::to_string(parameter.index), parameter.id.empty() ? "-" : parameter.id, parameter.name,
                        parameter.unit.empty() ? "-" : parameter.unit, parameter.kind.empty() ? "-" : parameter.kind,
                        rangeText(parameter), defaultText(parameter), entry["display"].get<std::string>()});
    }
    printTable(headings, rows, out);
}

}  // namespace host
