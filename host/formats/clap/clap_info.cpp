// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_info.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/clap/clap_plugin.h"
#include "host/text/flag_names.h"
#include "host/text/text_table.h"

namespace host {

namespace {

// Turns the parameter flag bits into words for the report. Flags of 0x21, for example, hold bits 0
// and 5: stepped and automatable. In the CLAP format bits 6 to 9 and 11 to 14 are the per-note,
// per-key, per-channel and per-port forms of automatable and modulatable, and they have no entry
// in this table.
std::vector<std::string> parameterFlagNames(uint32_t flags)
{
    static const FlagName names[] = {
        {1u << 0, "stepped"},  {1u << 1, "periodic"},     {1u << 2, "hidden"},   {1u << 3, "read-only"},
        {1u << 4, "bypass"},   {1u << 5, "automatable"},  {1u << 10, "modulatable"}, {1u << 15, "requires process"},
        {1u << 16, "enum"},
    };
    return flagNames(flags, names);
}

// The same for audio port flags, whose bits have their own meanings: bit 0 is "main" here but
// "stepped" for a parameter, so the two tables cannot be merged.
std::vector<std::string> portFlagNames(uint32_t flags)
{
    static const FlagName names[] = {
        {1u << 0, "main"}, {1u << 1, "64-bit"}, {1u << 2, "prefers 64-bit"}, {1u << 3, "common sample size"}};
    return flagNames(flags, names);
}

std::vector<std::string> features(const clap::PluginDescriptor& descriptor)
{
    // The texts are copied out of the plug-in's memory. A null list gives an empty vector, which
    // the JSON shows as an empty array and the text report as "-".
    std::vector<std::string> texts;
    // A list without its end would run on: a plug-in has far fewer.
    for (size_t k = 0; descriptor.features != nullptr && descriptor.features[k] != nullptr && k < 256; ++k)
        texts.push_back(descriptor.features[k]);
    return texts;
}

// The range column of one parameter. Choices "Sine" and "Saw" give "Sine Saw"; without choices,
// both limits go through the plug-in's own value text, as in "20 Hz .. 200 Hz". Without a range it
// is "-".
std::string rangeText(const ClapPlugin& clap, const ClapParameter& described)
{
    const Parameter& parameter = described.parameter;
    if (!parameter.choices.empty()) {
        std::string text;
        for (const std::string& choice : parameter.choices) text += (text.empty() ? "" : " ") + choice;
        return text;
    }
    if (!parameter.min || !parameter.max) return "-";
    // The two ends of a bool are all the values it has, so they are listed with a space, as
    // choices are, and not as a span.
    const std::string between = parameter.kind == "bool" ? " " : " .. ";
    return clap.valueText(described, *parameter.min) + between + clap.valueText(described, *parameter.max);
}

// One line for a port: a port "Main" of type "stereo" with 2 channels and flag bit 0 becomes
// "Main: 2 channels, stereo, main". An empty type leaves out its part.
std::string portText(const ClapPort& port)
{
    std::string text = port.name + ": " + std::to_string(port.channels) + " channel" + (port.channels == 1 ? "" : "s");
    if (!port.type.empty()) text += ", " + port.type;
    for (const std::string& flag : portFlagNames(port.flags)) text += ", " + flag;
    if (port.inPlace) text += ", in place";
    return text;
}

}  // namespace

// Builds the whole report in one pass over the plug-in: first the JSON, then the text lines, which
// take their descriptor fields back from the JSON so that both show the same. The table rows are
// made in the same loop as the JSON parameters.
PluginReport clapReport(const ClapPlugin& clap, const std::string& path, const ReportRequest& request)
{
    const clap::PluginDescriptor& descriptor = clap.descriptor();
    // Fetched once and used for both the JSON and the text lines.
    const std::vector<ClapPreset> presets = clap.presets();
    const std::string& stateFile = request.stateFile;

    PluginReport report;
    // An ordered_json keeps its keys in the order of insertion, so the order of these assignments
    // is the order of the output.
    nlohmann::ordered_json& info = report.json;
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
    // Inputs come before outputs, and a direction without ports still gets its key, with an empty
    // array.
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
    // The key is absent, not empty, when no state file was given.
    if (!stateFile.empty()) info["stateFile"] = stateFile;

    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const ClapParameter& described : clap.parameterList()) {
        const Parameter& parameter = described.parameter;
        // Read once per parameter, so the JSON value, its display text and the table's "now"
        // column agree. It is NaN when the plug-in gives no value.
        const double now = clap.value(described);
        nlohmann::ordered_json entry = toJson(parameter);
        entry["clapId"] = described.id;
        entry["module"] = described.module;
        entry["flags"] = parameterFlagNames(described.flags);
        // JSON has no NaN or infinity, so such a value becomes null; its display text is then
        // empty and the table shows "-".
        entry["value"] = std::isfinite(now) ? nlohmann::ordered_json(now) : nlohmann::ordered_json();
        entry["display"] = clap.valueText(described, now);
        parameters.push_back(entry);
        const std::string flags = joined(parameterFlagNames(described.flags));
        // The eight cells follow the order of report.headings below; a change to one needs the
        // same change to the other.
        report.rows.push_back({std::to_string(parameter.index), parameter.id, parameter.name, parameter.kind,
                               rangeText(clap, described),
                               parameter.defaultValue ? clap.valueText(described, *parameter.defaultValue) : "-",
                               std::isfinite(now) ? clap.valueText(described, now) : "-", flags.empty() ? "-" : flags});
    }
    info["parameters"] = parameters;

    // Works only for keys set above as strings: operator[] would insert a null for an unknown key,
    // and get would then throw.
    const auto text = [&](const char* key) { return info[key].get<std::string>(); };
    report.name = text("name");
    report.maker = text("vendor");
    std::vector<ReportLine>& lines = report.lines;
    lines.push_back({"format", "CLAP " + text("clapVersion")});
    lines.push_back({"id", text("id")});
    // Version and description are optional in the text report, while the JSON keeps them as empty
    // strings.
    if (!text("version").empty()) lines.push_back({"version", text("version")});
    if (!text("description").empty()) lines.push_back({"about", text("description")});
    const std::string featureList = joined(features(descriptor));
    lines.push_back({"features", featureList.empty() ? "-" : featureList});
    lines.push_back({"channels", std::to_string(clap.audioInputs()) + " in, " + std::to_string(clap.audioOutputs()) + " out"});
    for (const bool input : {true, false})
        for (const ClapPort& port : clap.ports(input)) lines.push_back({input ? "input" : "output", portText(port)});
    lines.push_back({"latency", latencyText(clap.latency(), request.sampleRate)});
    lines.push_back({"state", clap.hasState() ? "state extension" : "none"});
    std::vector<std::string> presetNames;
    for (const ClapPreset& preset : presets) presetNames.push_back(preset.name);
    // The count stands alone as "0" when there are no presets; otherwise a colon and the names
    // follow it.
    lines.push_back({"presets", std::to_string(presets.size()) + (presets.empty() ? "" : ": ") + joined(presetNames)});
    if (!stateFile.empty()) lines.push_back({"state file", stateFile + "; \"now\" shows its values"});
    lines.push_back({"parameters", std::to_string(clap.parameterList().size()) + " (plain values)"});
    report.headings = {"#", "id", "name", "kind", "range", "default", "now", "flags"};
    return report;
}

// Gives the name and place of each preset without reading parameters or ports, for callers that
// need no full report.
PresetList clapPresets(const ClapPlugin& clap)
{
    PresetList list;
    list.pluginName = clapText(clap.descriptor().name);
    for (const ClapPreset& preset : clap.presets()) list.presets.push_back({preset.name, clapPresetPlace(preset)});
    return list;
}

}  // namespace host
