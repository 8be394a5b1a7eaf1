// SPDX-License-Identifier: MIT
// Writes the LV2 bundle's Turtle, manifest.ttl, hollowtide.ttl, presets.ttl and editor.ttl,
// from the plug-in's own parameter table and the factory presets, so that the ports that
// hosts read are the parameters it has.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "effect/version.h"
#include "framework/plugin.h"
#include "lv2/ports.h"

namespace {

// What LV2 hosts show about the project. MOD-style devices show the brand (at most 10
// characters) and the label (at most 16).
const char* const kLicense = "http://opensource.org/licenses/MIT";
// It is written between angle brackets as a resource, not as a quoted string, so it has to keep
// its mailto: scheme.
const char* const kMaintainerMail = "mailto:packages@lorvane.example";
const char* const kModBrand = "Lorvane";
// The text is 11 characters with its space, within the 16 allowed. Nothing here checks either
// length, so a longer text has to be counted by hand.
const char* const kModLabel = "Hollow Tide";
// The literal pieces join with nothing between them, so each one but the last ends in a space. The
// text is plain prose: the five curves, eight points and 64 frames are not read from the plug-in
// and have to be changed by hand along with it.
const char* const kDescription =
    "A stereo pump in time with the host's tempo: once per rhythmic period, from a whole note "
    "down to a sixteenth, with a triplet and a dotted value, the gain ducks and recovers along "
    "one of five curves (Gentle, Classic, Hard, Swell or a Custom curve of eight points), "
    "shaped by depth, hold, recovery, phase, mix and smoothing. An output gain follows, then W1, "
    "a stereo-linked 64-frame look-ahead peak limiter with threshold, ceiling and release.";
// The group URIs are kept without angle brackets. Each is written in three places, the group's
// definition, its ports and the plug-in's main group, and hosts connect these only while the text
// is the same in all of them.
const std::string kInputGroup = std::string(lv2::kPluginUri) + "#main_in";
const std::string kOutputGroup = std::string(lv2::kPluginUri) + "#main_out";

// These serve hollowtide.ttl alone; the other three files write shorter lists of their own. A
// Turtle parser rejects a prefix that was not declared, so a new vocabulary in pluginTurtle or its
// helpers needs its line here.
const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix mod: <http://moddevices.com/ns/mod#> .\n"
    "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n";

// Makes a Turtle string in double quotes. Only the quote and the backslash are escaped, so the
// text has to be free of line breaks, which this form of string may not hold. UTF-8 passes through
// unchanged, as no byte of a multi-byte character equals either of the two.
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
    // A float's shortest form takes about 15 characters at most, so the buffer cannot run out and
    // the error code is not looked at. to_chars ignores the locale, so the decimal sign is a point
    // on every machine.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero; the text ends at result.ptr.
    std::string out(text, result.ptr);
    // 4 comes out as "4", which Turtle would read as an integer, and becomes "4.0"; 0.5 and 1e+10
    // already have their point or exponent and stay. The value has to be finite, as Turtle has no
    // bare number for infinity or NaN.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// The unit resources for the units that the parameters use.
bool unitResource(const std::string& unit, std::string& resource)
{
    // No unit is a success too: resource stays as the caller gave it, empty, and the caller then
    // leaves out the unit line.
    if (unit.empty()) return true;
    if (unit == "dB") resource = "units:db";
    else if (unit == "%") resource = "units:pc";
    else if (unit == "ms") resource = "units:ms";
    else return false;
    return true;
}

// Writes the inside of one port node; pluginTurtle writes the brackets around it. Each statement
// ends in a semicolon, which Turtle also allows before the closing bracket, so optional lines can
// follow in any number. Returns false for a unit that unitResource does not know.
bool writeParameterPort(std::ostream& out, const rad::ParamInfo& info, uint32_t index)
{
    std::string unit;
    // Checked before the first output, so a failing parameter leaves a message on stderr and
    // nothing in the stream.
    if (!unitResource(info.unit, unit)) {
        std::fprintf(stderr, "parameter %s: no LV2 unit for \"%s\"\n", info.id.c_str(), info.unit.c_str());
        return false;
    }
    // The id becomes the port's symbol, by which hosts and the presets below find the port. It has
    // to be a valid LV2 symbol: letters, digits and underscores, with no digit first.
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(info.id) << " ;\n"
        << "        lv2:name " << quoted(info.name) << " ;\n"
        << "        rdfs:comment " << quoted(info.comment) << " ;\n"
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
        // A choice's value is its place in the list, so the third one is written as 2. Reordering
        // the choices would change what values already saved by hosts select.
        for (size_t k = 0; k < info.choices.size(); ++k) {
            out << "        lv2:scalePoint [ rdfs:label " << quoted(info.choices[k]) << " ; rdf:value " << k << " ] ;\n";
        }
        break;
    case rad::ParamKind::Float:
        if (info.log) out << "        lv2:portProperty pprops:logarithmic ;\n";
        break;
    }
    // This may be the second lv2:portProperty of the port. Turtle adds the values of a repeated
    // property together, so an integer parameter that is not automatable has both.
    if (!info.automatable) out << "        lv2:portProperty pprops:notAutomatic ;\n";
    return true;
}

// A meter as hosts draw one: an output the plug-in writes at the end of every block.
void writeMeterPort(std::ostream& out, const rad::GainMeter& meter, uint32_t index)
{
    // The default is one end of the range: the minimum for a meter with asReduction set, the
    // maximum for one without. A meter from -24 to 0 without the flag would thus start at 0.0.
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(meter.id) << " ;\n"
        << "        lv2:name " << quoted(meter.name) << " ;\n"
        << "        rdfs:comment " << quoted(meter.comment) << " ;\n"
        << "        lv2:default " << number(meter.asReduction ? meter.minimumDb : meter.maximumDb) << " ;\n"
        << "        lv2:minimum " << number(meter.minimumDb) << " ;\n"
        << "        lv2:maximum " << number(meter.maximumDb) << " ;\n"
        << "        units:unit units:db ;\n";
}

// Where the pump stands in its period, for the editor's playhead.
void writePositionPort(std::ostream& out, uint32_t index)
{
    // The symbol is written out here and again in editorTurtle, which asks for notifications of
    // this port by that name; the two have to stay the same.
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"position\" ;\n"
        << "        lv2:name \"Position in period\" ;\n"
        << "        rdfs:comment \"Where the pump stands in its period after the block, from its start (0) to its "
           "end (1)\" ;\n"
        << "        lv2:default 0.0 ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0 ;\n";
}

// A stereo pair is left and right; other counts are numbered from 1.
std::string channelTag(int channel, int channels, bool symbol)
{
    // Symbols may hold no spaces, so their tag starts with an underscore and the name's with a
    // space. The first of two inputs becomes in_l and "Input L", a single input in_1 and "Input
    // 1".
    if (channels == 2) return symbol ? (channel == 0 ? "_l" : "_r") : (channel == 0 ? " L" : " R");
    return (symbol ? "_" : " ") + std::to_string(channel + 1);
}

// The caller gives both the port's index among all ports and its channel within its direction;
// channel counts from 0 and selects the names and the side.
void writeAudioPort(std::ostream& out, bool input, uint32_t index, int channel, int channels)
{
    const std::string name = std::string(input ? "Input" : "Output") + channelTag(channel, channels, false);
    out << "        a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << (input ? "in" : "out") << channelTag(channel, channels, true) << "\" ;\n"
        << "        lv2:name " << quoted(name) << " ;\n"
        << "        rdfs:comment " << quoted(std::string(input ? "Audio input" : "Audio output") +
                                     (channels == 2 ? (channel == 0 ? ", left" : ", right") : "")) << " ;\n";
    // The same test decides in writePortGroups whether the group is defined and in pluginTurtle
    // whether it is the main one. Changing it in one place only would leave ports that point to an
    // undefined group.
    if (channels == 2) {
        out << "        pg:group <" << (input ? kInputGroup : kOutputGroup) << "> ;\n"
            << "        lv2:designation " << (channel == 0 ? "pg:left" : "pg:right") << " ;\n";
    }
}

// MOD's two properties, declared as MOD's own vocabulary declares them: Debian's validator
// knows no schema of MOD's and would take them for undefined.
void writeModProperties(std::ostream& out)
{
    // Each property is a full statement closed by a full stop, so this has to run before the
    // plug-in's own description is opened or after it is closed.
    for (const char* property : {"brand", "label"}) {
        out << "mod:" << property << "\n"
            << "    a rdf:Property , owl:DatatypeProperty ;\n"
            << "    rdfs:label \"" << property << "\" ;\n"
            << "    rdfs:range xsd:string .\n\n";
    }
}

// The stereo pairs of audio ports as port groups, so that hosts connect them as pairs.
void writePortGroups(const rad::Plugin& plugin, std::ostream& out)
{
    if (plugin.numInputs == 2) {
        out << "<" << kInputGroup << ">\n"
            << "    a pg:InputGroup , pg:StereoGroup ;\n"
            << "    lv2:symbol \"main_in\" ;\n"
            << "    rdfs:label \"Main Input\" .\n\n";
    }
    if (plugin.numOutputs == 2) {
        out << "<" << kOutputGroup << ">\n"
            << "    a pg:OutputGroup , pg:StereoGroup ;\n"
            << "    lv2:symbol \"main_out\" ;\n"
            << "    rdfs:label \"Main Output\" .\n\n";
    }
}

// Writes standalone statements first, then one long statement about the plug-in that stays open,
// by semicolons, until the last port is closed. A false result means that the text is incomplete
// and should not be used.
bool pluginTurtle(const rad::Plugin& plugin, std::ostream& out)
{
    // Every port index below comes from this layout, not from the order of writing. LV2 wants the
    // indices to run from 0 without gaps, so a port added to the layout needs its node here as
    // well.
    const lv2::PortLayout layout = lv2::PortLayout::of(plugin);
    // Prefixes have to stand before their first use in Turtle.
    out << kPrefixes << "\n";
    writeModProperties(out);
    writePortGroups(plugin, out);
    out << "<" << lv2::kPluginUri << ">\n"
        << "    a lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n"
        << "    doap:name " << quoted(plugin.name) << " ;\n"
        << "    doap:license <" << kLicense << "> ;\n"
        << "    doap:maintainer [\n"
        << "        a foaf:Person ;\n"
        << "        foaf:name " << quoted(plugin.vendor) << " ;\n"
        << "        foaf:mbox <" << kMaintainerMail << ">\n"
        << "    ] ;\n"
        << "    rdfs:comment " << quoted(kDescription) << " ;\n"
        << "    lv2:minorVersion " << hollowtide::kLv2MinorVersion << " ;\n"
        << "    lv2:microVersion " << hollowtide::kLv2MicroVersion << " ;\n"
        << "    mod:brand " << quoted(kModBrand) << " ;\n"
        << "    mod:label " << quoted(kModLabel) << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n";
    if (plugin.numInputs == 2) out << "    pg:mainInput <" << kInputGroup << "> ;\n";
    if (plugin.numOutputs == 2) out << "    pg:mainOutput <" << kOutputGroup << "> ;\n";
    out << "    lv2:port [\n";
    bool written = true;
    // Closes one port node and opens the next. The first node is opened above, which is why the
    // first input goes without it and all later ports call it first.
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
        // The call stands left of the && so that it runs even after a failure: every parameter
        // with an unknown unit is reported in one run, not just the first.
        written = writeParameterPort(out, plugin.params[static_cast<size_t>(i)],
                                     layout.firstParameter + static_cast<uint32_t>(i)) && written;
    }
    next();
    // The port is marked as the latency twice, by designation and by property, so a host that
    // looks for either finds it. Its maximum is the plug-in's own latency, so it follows a change
    // of the look-ahead.
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << layout.latency << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        rdfs:comment \"The delay of the look-ahead limiter, in frames\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum " << plugin.latencySamples << " ;\n"
        << "        units:unit units:frame ;\n";
    next();
    // This is where time:Position objects arrive, as events of a sequence. As the connection is
    // optional, a host may leave the port without a buffer, and the plug-in has to run without
    // one.
    out << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        lv2:index " << layout.control << " ;\n"
        << "        lv2:symbol \"control\" ;\n"
        << "        lv2:name \"Control\" ;\n"
        << "        rdfs:comment \"The host's transport: tempo, position, meter and speed\" ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n";
    for (size_t m = 0; m < plugin.meters.size(); ++m) {
        next();
        writeMeterPort(out, plugin.meters[m], layout.firstMeter + static_cast<uint32_t>(m));
    }
    next();
    writePositionPort(out, layout.position);
    // The full stop ends both the port list and the statement about the plug-in.
    out << "    ] .\n";
    return written;
}

// The editor: an X11 window inside the host's, told of the meters and the position as
// they change.
void editorTurtle(const rad::Plugin& plugin, std::ostream& out)
{
    // The first statement adds the editor to the plug-in that hollowtide.ttl describes; RDF merges
    // statements about the same URI across files. The idle interface appears twice because the
    // host has to support it and the editor has to provide it.
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n"
        << "<" << lv2::kPluginUri << ">\n"
        << "    ui:ui <" << lv2::kUiUri << "> .\n\n"
        << "<" << lv2::kUiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    rdfs:comment \"The pump's curve, its playhead and the meters; the custom curve's points drawn "
           "with the mouse\" ;\n"
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , urid:map , opts:options ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification [\n";
    // Meters and position are gathered first so that one loop writes them all. The position is
    // always among them, so the node opened above never stays empty.
    std::vector<std::string> symbols;
    for (const rad::GainMeter& meter : plugin.meters) symbols.push_back(meter.id);
    symbols.emplace_back("position");
    for (size_t k = 0; k < symbols.size(); ++k) {
        if (k > 0) out << "    ] , [\n";
        // The symbol has to be the one writeMeterPort or writePositionPort gave the port. With the
        // float protocol the host hands the editor each new value as a single float.
        out << "        ui:plugin <" << lv2::kPluginUri << "> ;\n"
            << "        lv2:symbol " << quoted(symbols[k]) << " ;\n"
            << "        ui:protocol ui:floatProtocol\n";
    }
    out << "    ] .\n";
}

// The manifest and presets.ttl both take the URI from here, since a host joins the two entries by
// it. The file stem goes in unescaped, so it has to be free of spaces, quotes and angle brackets;
// a stem "slow" would end the URI in ":preset:slow".
std::string presetUri(const hollowtide::FactoryPreset& preset)
{
    return std::string(lv2::kPluginUri) + ":preset:" + std::string(preset.fileStem);
}

// Each factory preset with its comment and a value for every control port.
void presetsTurtle(const rad::Plugin& plugin, std::ostream& out)
{
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        // The values are in the order of plugin.params, and the loop below pairs them by index, so
        // there may be no more of them than parameters. They are written as they are and have to
        // be in the units and ranges of the ports.
        const std::vector<float> values = hollowtide::presetPlainValues(preset, plugin);
        out << "\n<" << presetUri(preset) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << lv2::kPluginUri << "> ;\n"
            << "    rdfs:label " << quoted(std::string(preset.name)) << " ;\n"
            << "    rdfs:comment " << quoted(std::string(preset.comment)) << " ;\n"
            << "    lv2:port [\n";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out << "    ] , [\n";
            out << "        lv2:symbol " << quoted(plugin.params[i].id) << " ;\n"
                << "        pset:value " << number(values[i]) << "\n";
        }
        out << "    ] .\n";
    }
}

// Hosts read the manifest of every bundle to learn what is there, so it holds only types, binaries
// and the files to read for more. The two names are written as URIs relative to the bundle and
// have to be valid as such.
std::string manifestTurtle(const char* libraryName, const char* editorName)
{
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << lv2::kPluginUri << ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary <" << libraryName << "> ;\n"
        << "    rdfs:seeAlso <hollowtide.ttl> , <editor.ttl> .\n\n"
        << "<" << lv2::kUiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << editorName << "> ;\n"
        << "    rdfs:seeAlso <editor.ttl> .\n";
    // Each preset has to be listed here to be found; its label and values are read from
    // presets.ttl only when a host wants them.
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        out << "\n<" << presetUri(preset) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << lv2::kPluginUri << "> ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n";
    }
    return out.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as single line feeds on every platform. A missing folder is not
    // created; the open then fails and the stream stays in its failed state through the steps
    // below.
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the test because the text may still be in the buffer: a full disk can show
    // only when it is flushed.
    file.close();
    if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace

// Exits with 0 when all four files are written, 1 when a unit is unknown or a file fails, and 2
// for a wrong number of arguments, so that a build can stop on it.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BUNDLE-FOLDER LIBRARY-FILE-NAME EDITOR-FILE-NAME\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    std::ostringstream description;
    // The text is built in memory, so an unknown unit ends the run before any file is touched.
    if (!pluginTurtle(*plugin, description)) return 1;
    std::ostringstream presets;
    presetsTurtle(*plugin, presets);
    std::ostringstream editor;
    editorTurtle(*plugin, editor);
    // The && stops at the first file that fails. The manifest comes last, so a new bundle gets the
    // file by which hosts discover it only once the files it refers to are written.
    const bool ok = writeFile(folder + "/hollowtide.ttl", description.str()) &&
                    writeFile(folder + "/presets.ttl", presets.str()) &&
                    writeFile(folder + "/editor.ttl", editor.str()) &&
                    writeFile(folder + "/manifest.ttl", manifestTurtle(argv[2], argv[3]));
    return ok ? 0 : 1;
}
