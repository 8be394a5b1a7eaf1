// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_info.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/clap/clap_plugin.h"
#include "host/output/whole_file.h"
#include "host/session/preset_list.h"
#include "host/text/text_table.h"

namespace host {

namespace {

constexpr double kInfoSampleRate = 48000.0;
constexpr int32_t kInfoBlockSize = 512;

std::vector<std::string> parameterFlagNames(uint32_t flags)
{
    static const std::pair<uint32_t, const char*> names[] = {
        {1u << 0, "stepped"},  {1u << 1, "periodic"},     {1u << 2, "hidden"},   {1u << 3, "read-only"},
        {1u << 4, "bypass"},   {1u << 5, "automatable"},  {1u << 10, "modulatable"}, {1u << 15, "requires process"},
        {1u << 16, "enum"},
    };
    std::vector<std::string> texts;
    for (const auto& [flag, name] : names)
        if (flags & flag) texts.push_back(name);
    return texts;
}

std::vector<std::string> portFlagNames(uint32_t flags)
{
    static const std::pair<uint32_t, const char*> names[] = {
        {1u << 0, "main"}, {1u << 1, "64-bit"}, {1u << 2, "prefers 64-bit"}, {1u << 3, "common sample size"}};
    std::vector<std::string> texts;
    for (const auto& [flag, name] : names)
        if (flags & flag) texts.push_back(name);
    return texts;
}

std::vector<std::string> features(const clap::PluginDescriptor& descriptor)
{
    std::vector<std::string> texts;
    // A list without its end would run on: a plug-in has far fewer.
    for (size_t k = 0; descriptor.features != nullptr && descriptor.features[k] != nullptr && k < 256; ++k)
        texts.push_back(descriptor.features[k]);
    return texts;
}

std::string rangeText(const ClapPlugin& clap, const ClapParameter& described)
{
    const Parameter& parameter = described.parameter;
    if (!parameter.choices.empty()) {
        std::string text;
        for (const std::string& choice : parameter.choices) text += (text.empty() ? "" : " ") + choice;
        return text;
    }
    if (!parameter.min || !parameter.max) return "-";
    const std::string between = parameter.kind == "bool" ? " " : " .. ";
    return clap.valueText(described, *parameter.min) + between + clap.valueText(described, *parameter.max);
}

std::string portText(const ClapPort& port)
{
    std::string text = port.name + ": " + std::to_string(port.channels) + " channel" + (port.channels == 1 ? "" : "s");
    if (!port.type.empty()) text += ", " + port.type;
    for (const std::string& flag : portFlagNames(port.flags)) text += ", " + flag;
    if (port.inPlace) text += ", in place";
    return text;
}

}  // namespace

void printClapInfo(const std::string& path, bool asJson, const std::string& stateFile, std::FILE* out)
{
    ClapPlugin clap(path, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
    if (!stateFile.empty()) clap.loadState(readWholeFile(stateFile), stateFile);
    const clap::PluginDescriptor& descriptor = clap.descriptor();
    const std::vector<ClapPreset> presets = clap.presets();

    nlohmann::ordered_json info;
    info["plugin"] = path;
    info["format"] = "CLAP";
    info["id"] = clapText(descriptor.id);
    info["name"] = clapText(descriptor.name);
    info["vendor"] = clapText(descriptor.vendor);
    info["version"] = clapText(descriptor.version);
    info["clapVersion"] = std::to_string(descriptor.clapVersion.major) + "." +
                          std::to_string(descriptor.clapVersion.minor) + "." +
                          std::to_string(descriptor.clapVersion.revision);
    info["description"] = clapText(descriptor.description);
    info["url"] = clapText(descriptor.url);
    info["features"] = features(descriptor);
    info["inputs"] = clap.audioInputs();
    info["outputs"] = clap.audioOutputs();
    for (const bool input : {true, false}) {
        nlohmann::ordered_json ports = nlohmann::ordered_json::array();
        for (const ClapPort& port : clap.ports(input))
            ports.push_back({{"name", port.name}, {"channels", port.channels}, {"type", port.type},
                             {"flags", portFlagNames(port.flags)}, {"inPlace", port.inPlace}});
        info[input ? "inputPorts" : "outputPorts"] = ports;
    }
    info["latency"] = clap.latency();
    info["state"] = clap.hasState();
    nlohmann::ordered_json presetList = nlohmann::ordered_json::array();
    for (const ClapPreset& preset : presets) presetList.push_back({{"name", preset.name}, {"place", clapPresetPlace(preset)}});
    info["presets"] = presetList;
    if (!stateFile.empty()) info["stateFile"] = stateFile;

    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    std::vector<std::vector<std::string>> rows;
    for (const ClapParameter& described : clap.parameterList()) {
        const Parameter& parameter = described.parameter;
        const double now = clap.value(described);
        nlohmann::ordered_json entry = toJson(parameter);
        entry["clapId"] = described.id;
        entry["module"] = described.module;
        entry["flags"] = parameterFlagNames(described.flags);
        entry["value"] = std::isfinite(now) ? nlohmann::ordered_json(now) : nlohmann::ordered_json();
        entry["display"] = clap.valueText(described, now);
        parameters.push_back(entry);
        const std::string flags = joined(parameterFlagNames(described.flags));
        rows.push_back({std::to_string(parameter.index), parameter.id, parameter.name, parameter.kind,
                        rangeText(clap, described),
                        parameter.defaultValue ? clap.valueText(described, *parameter.defaultValue) : "-",
                        std::isfinite(now) ? clap.valueText(described, now) : "-", flags.empty() ? "-" : flags});
    }
    info["parameters"] = parameters;

    if (asJson) {
        std::fprintf(out, "%s\n", info.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return;
    }
    const auto text = [&](const char* key) { return info[key].get<std::string>(); };
    std::fprintf(out, "%s by %s (%s)\n", text("name").c_str(), text("vendor").c_str(), path.c_str());
    std::fprintf(out, "  format      CLAP %s\n", text("clapVersion").c_str());
    std::fprintf(out, "  id          %s\n", text("id").c_str());
    if (!text("version").empty()) std::fprintf(out, "  version     %s\n", text("version").c_str());
    if (!text("description").empty()) std::fprintf(out, "  about       %s\n", text("description").c_str());
    const std::string featureList = joined(features(descriptor));
    std::fprintf(out, "  features    %s\n", featureList.empty() ? "-" : featureList.c_str());
    std::fprintf(out, "  channels    %d in, %d out\n", clap.audioInputs(), clap.audioOutputs());
    for (const bool input : {true, false})
        for (const ClapPort& port : clap.ports(input))
            std::fprintf(out, "  %-11s %s\n", input ? "input" : "output", portText(port).c_str());
    std::fprintf(out, "  latency     %d frames (%.1f ms at 48 kHz)\n", clap.latency(),
                 clap.latency() * 1000.0 / kInfoSampleRate);
    std::fprintf(out, "  state       %s\n", clap.hasState() ? "state extension" : "none");
    std::vector<std::string> presetNames;
    for (const ClapPreset& preset : presets) presetNames.push_back(preset.name);
    std::fprintf(out, "  presets     %zu%s%s\n", presets.size(), presets.empty() ? "" : ": ", joined(presetNames).c_str());
    if (!stateFile.empty()) std::fprintf(out, "  state file  %s; \"now\" shows its values\n", stateFile.c_str());
    std::fprintf(out, "  parameters  %zu (plain values)\n\n", clap.parameterList().size());
    printTable({"#", "id", "name", "kind", "range", "default", "now", "flags"}, rows, out);
}

void printClapPresets(const std::string& path, std::FILE* out)
{
    const ClapPlugin clap(path, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
    std::vector<ListedPreset> presets;
    for (const ClapPreset& preset : clap.presets()) presets.push_back({preset.name, clapPresetPlace(preset)});
    printPresetList(clapText(clap.descriptor().name), presets, out);
}

}  // namespace host
