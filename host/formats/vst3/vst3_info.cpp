// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_info.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/vst3/vst3_module.h"
#include "host/formats/vst3/vst3_state_file.h"
#include "host/text/flag_names.h"
#include "host/text/text_table.h"

namespace host {

namespace {

// Builds the report on a VST 3 plug-in and the list of its programs. vst3Report runs one block
// through the plug-in before it reads latency and values, because both may settle only then. One
// pass over the parameters fills the JSON array and the table rows together, pairing each
// Parameter with the details at the same position; the summary lines come after it. The helpers
// put flags and ranges into words, and vst3Presets numbers the programs in the order the plug-in
// gives them.
std::vector<std::string> parameterFlagNames(int32_t flags)
{
    using vst3::ParameterInfo;
    static const FlagName names[] = {
        {ParameterInfo::kCanAutomate, "automatable"}, {ParameterInfo::kIsReadOnly, "read-only"},
        {ParameterInfo::kIsWrapAround, "wraps"},      {ParameterInfo::kIsHidden, "hidden"},
        {ParameterInfo::kIsProgramChange, "program change"}, {ParameterInfo::kIsBypass, "bypass"},
    };
    return flagNames(static_cast<uint32_t>(flags), names);
}

// The first case that fits decides: switch, program list, named choices, counted steps, and last
// the plain normalized range.
std::string rangeText(const Parameter& parameter, const Vst3ParameterDetails& details)
{
    if (parameter.kind == "bool") return "Off On";
    // Tested before the choices, so a program list appears as a count and not with every name in
    // the cell. stepCount is one less than the number of values: 0 gives "1 preset", 7 gives "8
    // presets".
    if (details.flags & vst3::ParameterInfo::kIsProgramChange)
        return std::to_string(details.stepCount + 1) + (details.stepCount == 0 ? " preset" : " presets") + " (info --presets)";
    if (!parameter.choices.empty()) {
        std::string text;
        for (const std::string& choice : parameter.choices) text += (text.empty() ? "" : " ") + choice;
        return text;
    }
    // A stepCount of 3 means four values, shown as "4 steps"; 0 marks a continuous parameter and
    // falls through.
    if (details.stepCount > 0) return std::to_string(details.stepCount + 1) + " steps";
    return "0 .. 1";
}

}  // namespace

PluginReport vst3Report(Vst3Plugin& plugin, const std::string& bundle, const ReportRequest& request)
{
    // One block of silence: the controller then shows what the processor took, and a
    // latency that settles in the first block is the one shown.
    std::vector<std::vector<float>> silence(static_cast<size_t>(std::max(plugin.audioInputs(), plugin.audioOutputs())),
                                            std::vector<float>(static_cast<size_t>(plugin.blockSize())));
    // The plug-in takes one pointer for each channel. These point into the vectors around them,
    // which must not be resized until the block has run.
    std::vector<float*> inputs, outputs;
    // silence has as many channels as the larger of the two counts, but only the inputs are
    // passed: with 1 in and 2 out it holds two channels and one pointer goes in.
    for (int32_t k = 0; k < plugin.audioInputs(); ++k) inputs.push_back(silence[static_cast<size_t>(k)].data());
    // The output has buffers of its own, so the plug-in does not write over its input; what it
    // produces is not looked at.
    std::vector<std::vector<float>> produced(static_cast<size_t>(plugin.audioOutputs()),
                                             std::vector<float>(static_cast<size_t>(plugin.blockSize())));
    for (auto& channel : produced) outputs.push_back(channel.data());
    // Has to stay ahead of the latency, value and display calls below, which would otherwise show
    // the state before the first block.
    plugin.process(inputs.data(), outputs.data(), plugin.blockSize());
    const Vst3ClassIdentity& identity = plugin.identity();
    const std::vector<std::string> presets = plugin.presets();
    const std::string& stateFile = request.stateFile;

    PluginReport report;
    nlohmann::ordered_json& info = report.json;
    info["plugin"] = bundle;
    info["format"] = "VST 3";
    info["name"] = identity.name;
    info["vendor"] = identity.vendor;
    info["classId"] = classIdText(identity.classId);
    info["category"] = identity.category;
    info["subCategories"] = identity.subCategories;
    info["version"] = identity.version;
    info["sdkVersion"] = identity.sdkVersion;
    info["url"] = identity.url;
    info["email"] = identity.email;
    info["library"] = vst3LibraryOf(bundle);
    info["separateController"] = identity.separateController;
    info["inputs"] = plugin.audioInputs();
    info["outputs"] = plugin.audioOutputs();
    info["latency"] = plugin.latency();
    info["tailSize"] = plugin.tail();
    info["transport"] = plugin.takesTransport();
    info["presets"] = presets;
    if (!stateFile.empty()) info["state"] = {{"file", stateFile}};
    // An explicit array, so that no parameters gives [] and not null.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    // parameters() and details() run in parallel, and k is also the position that display() and
    // normalized() take.
    for (size_t k = 0; k < plugin.parameters().size(); ++k) {
        const Parameter& parameter = plugin.parameters()[k];
        const Vst3ParameterDetails& details = plugin.details()[k];
        nlohmann::ordered_json entry = toJson(parameter);
        // Set after toJson, so the numeric VST 3 id replaces any id written there.
        entry["id"] = details.id;
        entry["shortTitle"] = details.shortTitle;
        entry["stepCount"] = details.stepCount;
        entry["flags"] = parameterFlagNames(details.flags);
        entry["unitId"] = details.unitId;
        entry["defaultNormalized"] = details.defaultNormalized;
        // The default and the current value are both normalized and go through the same display
        // call, so their texts can be compared directly.
        entry["defaultDisplay"] = plugin.display(k, details.defaultNormalized);
        entry["value"] = plugin.normalized(k);
        entry["display"] = plugin.display(k, plugin.normalized(k));
        parameters.push_back(entry);
        const std::string flags = joined(parameterFlagNames(details.flags));
        // The first cell is the position and the second the plug-in's own id; the two need not
        // agree.
        report.rows.push_back({std::to_string(k), std::to_string(details.id), parameter.name,
                               parameter.unit.empty() ? "-" : parameter.unit, parameter.kind, rangeText(parameter, details),
                               plugin.display(k, details.defaultNormalized), plugin.display(k, plugin.normalized(k)),
                               flags.empty() ? "-" : flags});
    }
    info["parameters"] = parameters;

    report.name = identity.name;
    report.maker = identity.vendor;
    std::vector<ReportLine>& lines = report.lines;
    // The colon appears only when there are subcategories: "Audio Module Class" with "Fx|Reverb"
    // reads "VST 3, Audio Module Class: Fx|Reverb".
    lines.push_back({"format", "VST 3, " + identity.category + (identity.subCategories.empty() ? "" : ": ") +
                                   identity.subCategories});
    lines.push_back({"class id", classIdText(identity.classId)});
    // Without a version the whole line is left out, the SDK version with it; the JSON still holds
    // both.
    if (!identity.version.empty()) lines.push_back({"version", identity.version + " (SDK " + identity.sdkVersion + ")"});
    // Read back from the JSON, so the library is not looked up in the bundle again.
    lines.push_back({"library", info["library"].get<std::string>()});
    lines.push_back({"controller", identity.separateController ? "a class of its own" : "the component itself"});
    lines.push_back({"channels", std::to_string(plugin.audioInputs()) + " in, " + std::to_string(plugin.audioOutputs()) + " out"});
    lines.push_back({"latency", latencyText(plugin.latency(), request.sampleRate)});
    lines.push_back({"transport", plugin.takesTransport() ? "asks for the process context" : "asks for none"});
    // A plug-in without programs gets just "0", with no colon after it.
    lines.push_back({"presets", std::to_string(presets.size()) + (presets.empty() ? "" : ": ") + joined(presets)});
    if (!stateFile.empty()) lines.push_back({"state file", stateFile + "; \"now\" shows its values"});
    lines.push_back({"parameters", std::to_string(plugin.parameters().size()) + " (named by numeric id, title or index)"});
    report.headings = {"#", "id", "name", "unit", "kind", "range", "default", "now", "flags"};
    return report;
}

PresetList vst3Presets(const Vst3Plugin& plugin)
{
    PresetList list;
    list.pluginName = plugin.identity().name;
    const std::vector<std::string> presets = plugin.presets();
    // These programs live in the plug-in and have no file, so the second field holds the number,
    // counted from 0: the first is "program 0".
    for (size_t k = 0; k < presets.size(); ++k) list.presets.push_back({presets[k], "program " + std::to_string(k)});
    return list;
}

}  // namespace host
