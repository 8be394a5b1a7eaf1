// Writes the LV2 bundle's Turtle, manifest.ttl and hollowtide.ttl, from the plug-in's own
// parameter table, so that the ports that hosts read are the parameters it has.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/plugin.h"
#include "lv2/ports.h"

namespace {

const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n";

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The shortest text that reads back as the same float, as a Turtle decimal or double.
std::string number(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// The unit resources for the units that the parameters use.
bool unitResource(const std::string& unit, std::string& resource)
{
    if (unit.empty()) return true;
    if (unit == "dB") resource = "units:db";
    else if (unit == "%") resource = "units:pc";
    else if (unit == "ms") resource = "units:ms";
    else return false;
    return true;
}

bool writeParameterPort(std::ostream& out, const rad::ParamInfo& info, uint32_t index)
{
    std::string unit;
    if (!unitResource(info.unit, unit)) {
        std::fprintf(stderr, "parameter %s: no LV2 unit for \"%s\"\n", info.id.c_str(), info.unit.c_str());
        return false;
    }
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(info.id) << " ;\n"
        << "        lv2:name " << quoted(info.name) << " ;\n"
        << "        lv2:default " << number(info.defaultValue) << " ;\n"
        << "        lv2:minimum " << number(info.min) << " ;\n"
        << "        lv2:maximum " << number(info.max) << " ;\n";
    if (!unit.empty()) out << "        units:unit " << unit << " ;\n";
    switch (info.kind) {
    case rad::ParamKind::Bool:
        out << "        lv2:portProperty lv2:toggled ;\n";
        break;
    case rad::ParamKind::Int:
        out << "        lv2:portProperty lv2:integer ;\n";
        break;
    case rad::ParamKind::Choice:
        out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        for (size_t k = 0; k < info.choices.size(); ++k) {
            out << "        lv2:scalePoint [ rdfs:label " << quoted(info.choices[k]) << " ; rdf:value " << k << " ] ;\n";
        }
        break;
    case rad::ParamKind::Float:
        if (info.log) out << "        lv2:portProperty pprops:logarithmic ;\n";
        break;
    }
    if (!info.automatable) out << "        lv2:portProperty pprops:notAutomatic ;\n";
    return true;
}

// A stereo pair is left and right; other counts are numbered from 1.
std::string channelTag(int channel, int channels, bool symbol)
{
    if (channels == 2) return symbol ? (channel == 0 ? "_l" : "_r") : (channel == 0 ? " L" : " R");
    return (symbol ? "_" : " ") + std::to_string(channel + 1);
}

void writeAudioPort(std::ostream& out, bool input, uint32_t index, int channel, int channels)
{
    out << "        a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << (input ? "in" : "out") << channelTag(channel, channels, true) << "\" ;\n"
        << "        lv2:name \"" << (input ? "Input" : "Output") << channelTag(channel, channels, false) << "\" ;\n";
}

bool pluginTurtle(const rad::Plugin& plugin, std::ostream& out)
{
    const lv2::PortLayout layout = lv2::PortLayout::of(plugin);
    out << kPrefixes << "\n"
        << "<" << lv2::kPluginUri << ">\n"
        << "    a lv2:Plugin , lv2:DynamicsPlugin ;\n"
        << "    doap:name " << quoted(plugin.name) << " ;\n"
        << "    doap:maintainer [ foaf:name " << quoted(plugin.vendor) << " ] ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    lv2:port [\n";
    bool written = true;
    const auto next = [&out] { out << "    ] , [\n"; };
    for (int c = 0; c < plugin.numInputs; ++c) {
        if (c > 0) next();
        writeAudioPort(out, true, layout.firstAudioInput + static_cast<uint32_t>(c), c, plugin.numInputs);
    }
    for (int c = 0; c < plugin.numOutputs; ++c) {
        next();
        writeAudioPort(out, false, layout.firstAudioOutput + static_cast<uint32_t>(c), c, plugin.numOutputs);
    }
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        next();
        written = writeParameterPort(out, plugin.params[static_cast<size_t>(i)],
                                     layout.firstParameter + static_cast<uint32_t>(i)) && written;
    }
    next();
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << layout.latency << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum " << plugin.latencySamples << " ;\n"
        << "        units:unit units:frame ;\n";
    next();
    out << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        lv2:index " << layout.control << " ;\n"
        << "        lv2:symbol \"control\" ;\n"
        << "        lv2:name \"Control\" ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "    ] .\n";
    return written;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUNDLE-FOLDER LIBRARY-FILE-NAME\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    std::ostringstream description;
    if (!pluginTurtle(*plugin, description)) return 1;
    std::ostringstream manifest;
    manifest << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
             << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
             << "<" << lv2::kPluginUri << ">\n"
             << "    a lv2:Plugin ;\n"
             << "    lv2:binary <" << argv[2] << "> ;\n"
             << "    rdfs:seeAlso <hollowtide.ttl> .\n";
    const bool ok = writeFile(folder + "/hollowtide.ttl", description.str()) &&
                    writeFile(folder + "/manifest.ttl", manifest.str());
    return ok ? 0 : 1;
}
