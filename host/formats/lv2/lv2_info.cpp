// SPDX-License-Identifier: MIT
#include "host/formats/lv2/lv2_info.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "host/formats/lv2/lv2_plugin.h"
#include "host/text/text_table.h"

namespace host {

namespace {

// Builds the text and JSON that describe an LV2 plug-in: its report, preset list, name and control
// values. lv2Report runs the instance for one block, fills the JSON from lilv's metadata and the
// instance, and reads several of its text lines back from that JSON so the two forms agree.
// Parameters and controls are parallel lists, read by the same index. uris and takeText free the
// nodes they are given, so they may only receive nodes the caller owns; borrowed nodes are read in
// place.
std::vector<std::string> uris(LilvNodes* nodes)
{
    std::vector<std::string> texts;
    LILV_FOREACH (nodes, i, nodes) texts.push_back(lilv_node_as_string(lilv_nodes_get(nodes, i)));
    // The nodes belong to the collection, so their texts are copied before it is freed.
    lilv_nodes_free(nodes);
    return texts;
}

// Copies the node's text and frees the node. Null gives an empty string, as for a plug-in that
// states no author.
std::string takeText(LilvNode* node)
{
    if (node == nullptr) return {};
    std::string text = lilv_node_as_string(node);
    lilv_node_free(node);
    return text;
}

// A value as the parameter's label where one names it, else as a number.
std::string valueText(const Lv2Control& control, double value)
{
    // Only an exact match takes a label: with "Sine" at 0 and "Saw" at 1, 0 shows "Sine" but 0.5
    // shows the number. When two labels share a value, the first wins.
    for (const ValueLabel& label : control.labels)
        if (label.value == value) return label.text;
    return formatNumber(value);
}

// A choice or bool shows only its labels. Other kinds show their bounds, then any labelled points,
// so 0 to 10 with "Off" at 0 reads "0 .. 10 (Off = 0)". If either bound is missing, "-" stands for
// the range.
std::string rangeText(const Parameter& parameter, const Lv2Control& control)
{
    std::vector<std::string> labels;
    for (const ValueLabel& label : control.labels) labels.push_back(label.text);
    if (parameter.kind == "choice" || parameter.kind == "bool") return labelsCell(labels);
    std::string text = parameter.min && parameter.max ? formatNumber(*parameter.min) + " .. " + formatNumber(*parameter.max) : "-";
    if (!control.labels.empty()) {
        std::string points;
        for (const ValueLabel& label : control.labels)
            points += (points.empty() ? "" : ", ") + label.text + " = " + formatNumber(label.value);
        text += " (" + points + ")";
    }
    return text;
}

// The kinds of the ports that are no parameters, e.g. "2 audio in (in_l, in_r)".
std::vector<std::string> otherPorts(const Lv2Plugin& lv2)
{
    LilvWorld* world = lv2.world();
    const LilvPlugin* plugin = lv2.plugin();
    struct Kind {
        const char* name;
        std::string portClass;
        bool input;
        std::vector<std::string> symbols;
    };
    // The order here is the order of the resulting texts. Control inputs have no row because they
    // are the parameters, which the report lists on their own.
    std::vector<Kind> kinds = {{"audio in", LV2_CORE__AudioPort, true, {}},   {"audio out", LV2_CORE__AudioPort, false, {}},
                               {"atom in", LV2_ATOM__AtomPort, true, {}},     {"atom out", LV2_ATOM__AtomPort, false, {}},
                               {"control out", LV2_CORE__ControlPort, false, {}}, {"CV in", LV2_CORE__CVPort, true, {}},
                               {"CV out", LV2_CORE__CVPort, false, {}}};
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        // A port that is not an InputPort counts as an output, so each port is compared only with
        // the kinds of its own direction.
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        // There is no break on a match: a port that has two of these classes is listed under both.
        for (Kind& kind : kinds) {
            LilvNode* portClass = lilv_new_uri(world, kind.portClass.c_str());
            // The symbol node belongs to the port, so it is copied and not freed, unlike
            // portClass, which was created here.
            if (kind.input == input && lilv_port_is_a(plugin, port, portClass))
                kind.symbols.push_back(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
            lilv_node_free(portClass);
        }
    }
    lilv_node_free(inputClass);
    std::vector<std::string> texts;
    for (const Kind& kind : kinds)
        if (!kind.symbols.empty())
            texts.push_back(std::to_string(kind.symbols.size()) + " " + kind.name + " (" + joined(kind.symbols) + ")");
    return texts;
}

}  // namespace

// The index picks both the control and its current value, so it must be below the number of
// controls.
std::string lv2Display(const Lv2Plugin& lv2, size_t parameter)
{
    return valueText(lv2.controls()[parameter], static_cast<double>(lv2.value(parameter)));
}

// Takes the plug-in by non-const reference because it starts, runs and stops it. The latency and
// the "now" values are read after that run, so the block has to stay ahead of them.
PluginReport lv2Report(Lv2Plugin& lv2, const std::string& reference, const ReportRequest& request)
{
    const LilvPlugin* plugin = lv2.plugin();
    // One block of silence: the latency port has its value only after a run.
    const auto frames = static_cast<size_t>(lv2.blockSize());
    lv2.start();
    std::vector<std::vector<float>> silence(static_cast<size_t>(std::max(lv2.audioInputs(), lv2.audioOutputs())),
                                            std::vector<float>(frames));
    // These pointers lead into the sample vectors, which must not be resized before process
    // returns.
    std::vector<float*> inputs, outputs;
    for (int32_t k = 0; k < lv2.audioInputs(); ++k) inputs.push_back(silence[static_cast<size_t>(k)].data());
    // The output is only somewhere for the plug-in to write; its samples are not read.
    std::vector<std::vector<float>> produced(static_cast<size_t>(lv2.audioOutputs()), std::vector<float>(frames));
    for (auto& channel : produced) outputs.push_back(channel.data());
    lv2.process(inputs.data(), outputs.data(), lv2.blockSize());
    lv2.stop();

    LilvWorld* world = lv2.world();
    LilvNode* stateInterface = lilv_new_uri(world, "http://lv2plug.in/ns/ext/state#interface");
    const bool hasState = lilv_plugin_has_extension_data(plugin, stateInterface);
    lilv_node_free(stateInterface);
    const LilvPluginClass* pluginClass = lilv_plugin_get_class(plugin);
    const std::string& stateFile = request.stateFile;

    PluginReport report;
    nlohmann::ordered_json& info = report.json;
    info["plugin"] = reference;
    info["format"] = "LV2";
    info["uri"] = lv2.uri();
    info["name"] = takeText(lilv_plugin_get_name(plugin));
    info["author"] = takeText(lilv_plugin_get_author_name(plugin));
    // The bundle node belongs to the plug-in; takeText would free it.
    info["bundle"] = lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin));
    // Without the class vocabulary (a bundle loaded alone) every plug-in is just lv2:Plugin.
    const bool specificClass =
        pluginClass != nullptr && std::string(lilv_node_as_uri(lilv_plugin_class_get_uri(pluginClass))) != LV2_CORE__Plugin;
    // An empty class keeps its key in the JSON but leaves out the text line below.
    info["class"] = specificClass ? lilv_node_as_string(lilv_plugin_class_get_label(pluginClass)) : "";
    info["inputs"] = lv2.audioInputs();
    info["outputs"] = lv2.audioOutputs();
    info["latency"] = lv2.latency();
    // A default-constructed JSON value is null, so a plug-in without a latency port shows null
    // instead of a negative index.
    info["latencyPort"] = lv2.latencyPort() >= 0 ? nlohmann::ordered_json(lv2.latencyPort()) : nlohmann::ordered_json();
    info["transport"] = lv2.hasTransportInput();
    info["stateInterface"] = hasState;
    // lilv hands these three collections over to the caller, so uris may free them.
    info["requiredFeatures"] = uris(lilv_plugin_get_required_features(plugin));
    info["optionalFeatures"] = uris(lilv_plugin_get_optional_features(plugin));
    info["extensionData"] = uris(lilv_plugin_get_extension_data(plugin));
    info["ports"] = otherPorts(lv2);
    const std::vector<Lv2Preset> presets = lv2.presets();
    // Made as an array explicitly, so that no presets gives [] and not null.
    nlohmann::ordered_json presetList = nlohmann::ordered_json::array();
    for (const Lv2Preset& preset : presets) presetList.push_back({{"name", preset.name}, {"uri", preset.uri}});
    info["presets"] = presetList;
    if (!stateFile.empty()) info["state"] = {{"file", stateFile}};

    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (size_t k = 0; k < lv2.parameters().size(); ++k) {
        const Parameter& parameter = lv2.parameters()[k];
        const Lv2Control& control = lv2.controls()[k];
        nlohmann::ordered_json entry = toJson(parameter);
        entry["port"] = control.port;
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const ValueLabel& label : control.labels) points.push_back({{"label", label.text}, {"value", label.value}});
        entry["scalePoints"] = points;
        // The JSON keeps the number, while the table row below shows the label where one matches.
        entry["value"] = lv2.value(k);
        parameters.push_back(entry);
        // The cells follow the order of report.headings, set at the end; a change to one needs the
        // same change in the other.
        report.rows.push_back({std::to_string(parameter.index), parameter.id, parameter.name,
                               parameter.unit.empty() ? "-" : parameter.unit, parameter.kind, rangeText(parameter, control),
                               parameter.defaultValue ? valueText(control, *parameter.defaultValue) : "-",
                               lv2Display(lv2, k)});
    }
    info["parameters"] = parameters;

    // Works only for keys already filled with a string: operator[] adds a missing key as null, and
    // get would then throw.
    const auto text = [&](const char* key) { return info[key].get<std::string>(); };
    report.name = text("name");
    report.maker = text("author");
    std::vector<ReportLine>& lines = report.lines;
    lines.push_back({"format", "LV2"});
    lines.push_back({"uri", lv2.uri()});
    lines.push_back({"bundle", text("bundle")});
    if (!text("class").empty()) lines.push_back({"class", text("class")});
    lines.push_back({"channels", std::to_string(lv2.audioInputs()) + " in, " + std::to_string(lv2.audioOutputs()) + " out"});
    // A negative port index means that the plug-in has no latency port, so no figure is shown, not
    // even zero.
    lines.push_back({"latency", lv2.latencyPort() >= 0 ? latencyText(lv2.latency(), request.sampleRate) + ", from port " +
                                                             std::to_string(static_cast<long long>(lv2.latencyPort()))
                                                       : "none reported"});
    lines.push_back({"transport", lv2.hasTransportInput() ? "takes time:Position" : "takes none"});
    lines.push_back({"state", hasState ? "state interface" : "port values only"});
    // Turns a JSON list into one text line; an empty list gives no line, though its key stays in
    // the JSON.
    const auto list = [&](const char* heading, const char* key) {
        const std::vector<std::string> items = info[key].get<std::vector<std::string>>();
        if (!items.empty()) lines.push_back({heading, joined(items)});
    };
    list("requires", "requiredFeatures");
    list("optional", "optionalFeatures");
    list("extensions", "extensionData");
    list("ports", "ports");
    std::vector<std::string> presetNames;
    for (const Lv2Preset& preset : presets) presetNames.push_back(preset.name);
    // Two presets read "2: Soft, Hard"; with none, the colon is left out.
    lines.push_back({"presets", std::to_string(presets.size()) + (presets.empty() ? "" : ": ") + joined(presetNames)});
    if (!stateFile.empty()) lines.push_back({"state file", stateFile + "; \"now\" shows its values"});
    lines.push_back({"parameters", std::to_string(lv2.parameters().size()) + " (control input ports, plain values)"});
    report.headings = {"#", "id", "name", "unit", "kind", "range", "default", "now"};
    return report;
}

// lilv returns the name as a new node, which takeText frees.
std::string lv2Name(const Lv2Plugin& lv2)
{
    return takeText(lilv_plugin_get_name(lv2.plugin()));
}

// Needs only the metadata and runs no audio, unlike lv2Report. Each entry pairs the preset's name
// with its URI.
PresetList lv2Presets(const Lv2Plugin& lv2)
{
    PresetList list;
    list.pluginName = lv2Name(lv2);
    for (const Lv2Preset& preset : lv2.presets()) list.presets.push_back({preset.name, preset.uri});
    return list;
}

}  // namespace host
