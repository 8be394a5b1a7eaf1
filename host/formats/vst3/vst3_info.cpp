// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_info.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/vst3/vst3_module.h"
#include "host/formats/vst3/vst3_plugin.h"
#include "host/formats/vst3/vst3_state_file.h"
#include "host/text/text_table.h"

namespace host {

namespace {

constexpr double kInfoSampleRate = 48000.0;
constexpr int32_t kInfoBlockSize = 512;

std::vector<std::string> flagNames(int32_t flags)
{
    using vst3::ParameterInfo;
    std::vector<std::string> names;
    if (flags & ParameterInfo::kCanAutomate) names.push_back("automatable");
    if (flags & ParameterInfo::kIsReadOnly) names.push_back("read-only");
    if (flags & ParameterInfo::kIsWrapAround) names.push_back("wraps");
    if (flags & ParameterInfo::kIsHidden) names.push_back("hidden");
    if (flags & ParameterInfo::kIsProgramChange) names.push_back("program change");
    if (flags & ParameterInfo::kIsBypass) names.push_back("bypass");
    return names;
}

std::string rangeText(const Parameter& parameter, const Vst3ParameterDetails& details)
{
    if (parameter.kind == "bool") return "Off On";
    if (details.flags & vst3::ParameterInfo::kIsProgramChange)
        return std::to_string(details.stepCount + 1) + (details.stepCount == 0 ? " preset" : " presets") + " (info --presets)";
    if (!parameter.choices.empty()) {
        std::string text;
        for (const std::string& choice : parameter.choices) text += (text.empty() ? "" : " ") + choice;
        return text;
    }
    if (details.stepCount > 0) return std::to_string(details.stepCount + 1) + " steps";
    return "0 .. 1";
}

}  // namespace

void printVst3Info(const std::string& bundle, bool asJson, const std::string& stateFile, std::FILE* out)
{
    Vst3Plugin plugin(bundle, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
    if (!stateFile.empty()) plugin.loadState(stateFile);
    // One block of silence: the controller then shows what the processor took, and a
    // latency that settles in the first block is the one shown.
    std::vector<std::vector<float>> silence(static_cast<size_t>(std::max(plugin.audioInputs(), plugin.audioOutputs())),
                                            std::vector<float>(kInfoBlockSize));
    std::vector<float*> inputs, outputs;
    for (int32_t k = 0; k < plugin.audioInputs(); ++k) inputs.push_back(silence[static_cast<size_t>(k)].data());
    std::vector<std::vector<float>> produced(static_cast<size_t>(plugin.audioOutputs()),
                                             std::vector<float>(kInfoBlockSize));
    for (auto& channel : produced) outputs.push_back(channel.data());
    plugin.process(inputs.data(), outputs.data(), kInfoBlockSize);
    const Vst3ClassIdentity& identity = plugin.identity();
    const std::vector<std::string> presets = plugin.presets();

    nlohmann::ordered_json info;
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
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    std::vector<std::vector<std::string>> rows;
    for (size_t k = 0; k < plugin.parameters().size(); ++k) {
        const Parameter& parameter = plugin.parameters()[k];
        const Vst3ParameterDetails& details = plugin.details()[k];
        nlohmann::ordered_json entry = toJson(parameter);
        entry["id"] = details.id;
        entry["shortTitle"] = details.shortTitle;
        entry["stepCount"] = details.stepCount;
        entry["flags"] = flagNames(details.flags);
        entry["unitId"] = details.unitId;
        entry["defaultNormalized"] = details.defaultNormalized;
        entry["defaultDisplay"] = plugin.display(k, details.defaultNormalized);
        entry["value"] = plugin.normalized(k);
        entry["display"] = plugin.display(k, plugin.normalized(k));
        parameters.push_back(entry);
        const std::string flags = joined(flagNames(details.flags));
        rows.push_back({std::to_string(k), std::to_string(details.id), parameter.name,
                        parameter.unit.empty() ? "-" : parameter.unit, parameter.kind, rangeText(parameter, details),
                        plugin.display(k, details.defaultNormalized), plugin.display(k, plugin.normalized(k)),
                        flags.empty() ? "-" : flags});
    }
    info["parameters"] = parameters;

    if (asJson) {
        std::fprintf(out, "%s\n", info.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        return;
    }
    std::fprintf(out, "%s by %s (%s)\n", identity.name.c_str(), identity.vendor.c_str(), bundle.c_str());
    std::fprintf(out, "  format      VST 3, %s%s%s\n", identity.category.c_str(),
                 identity.subCategories.empty() ? "" : ": ", identity.subCategories.c_str());
    std::fprintf(out, "  class id    %s\n", classIdText(identity.classId).c_str());
    if (!identity.version.empty())
        std::fprintf(out, "  version     %s (SDK %s)\n", identity.version.c_str(), identity.sdkVersion.c_str());
    std::fprintf(out, "  library     %s\n", info["library"].get<std::string>().c_str());
    std::fprintf(out, "  controller  %s\n", identity.separateController ? "a class of its own" : "the component itself");
    std::fprintf(out, "  channels    %d in, %d out\n", plugin.audioInputs(), plugin.audioOutputs());
    std::fprintf(out, "  latency     %d frames (%.1f ms at 48 kHz)\n", plugin.latency(),
                 plugin.latency() * 1000.0 / kInfoSampleRate);
    std::fprintf(out, "  transport   %s\n", plugin.takesTransport() ? "asks for the process context" : "asks for none");
    std::fprintf(out, "  presets     %zu%s%s\n", presets.size(), presets.empty() ? "" : ": ", joined(presets).c_str());
    if (!stateFile.empty()) std::fprintf(out, "  state file  %s; \"now\" shows its values\n", stateFile.c_str());
    std::fprintf(out, "  parameters  %zu (named by numeric id, title or index)\n\n", plugin.parameters().size());
    printTable({"#", "id", "name", "unit", "kind", "range", "default", "now", "flags"}, rows, out);
}

void printVst3Presets(const std::string& bundle, std::FILE* out)
{
    const Vst3Plugin plugin(bundle, kInfoSampleRate, kInfoBlockSize, TransportSettings{});
    const std::vector<std::string> presets = plugin.presets();
    const std::string& name = plugin.identity().name;
    if (presets.empty()) {
        std::fprintf(out, "%s has no presets\n", name.c_str());
        return;
    }
    std::fprintf(out, "Presets of %s (hollowtide-host render --preset NAME):\n", name.c_str());
    for (size_t k = 0; k < presets.size(); ++k) std::fprintf(out, "  %3zu  %s\n", k, presets[k].c_str());
}

}  // namespace host
