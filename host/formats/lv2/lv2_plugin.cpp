// SPDX-License-Identifier: MIT
#include "host/formats/lv2/lv2_plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/formats/lv2/lv2_restore.h"
#include "host/formats/lv2/own_state.h"
#include "host/formats/lv2/turtle_check.h"
#include "host/loading/library_file.h"
#include "host/loading/load_error.h"
#include "host/loading/plugin_limits.h"
#include "host/output/whole_file.h"
#include "host/session/own_plugin.h"
#include "host/session/preset_files.h"
#include "host/session/value_reading.h"
#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

// Loads one LV2 plug-in through lilv, from a bundle folder or by URI, and runs it block by block.
// The constructor does the whole loading in a fixed order, from description through features,
// ports and binary to a first run without frames, and undoes it when a step throws. Control values
// sit in one array indexed by port, whose cells the plug-in is connected to, so parameters, states
// and presets take effect by writing there before the next run. Saving reads the same cells. Atom
// and CV ports have buffers of their own, while audio ports are connected anew at every run, which
// also tells the plug-in the transport's position.
constexpr const char* kRdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* kRdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
constexpr const char* kHardRtCapable = LV2_CORE__hardRTCapable;
// The subject under which a saved state is written.
constexpr const char* kStateUri = "urn:hollowtide-host:state";
// The least size in bytes of an atom port's buffer. A port that asks for 100 bytes still gets
// 8192, one that asks for 20000 gets 20000.
constexpr size_t kMinimumAtomBuffer = 8192;
// Far more than any event stream needs; a larger request is a broken description.
constexpr int64_t kMostAtomBuffer = 1 << 24;
// How many plug-ins one library's lv2_descriptor is asked for at most.
constexpr uint32_t kMostDescriptors = 1 << 16;

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be looked
// up counts as no folder.
bool isFolder(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Takes ownership of a node lilv returned, giving its text.
std::string textOf(LilvNode* node)
{
    // A lookup that found nothing gives null, so its result can be passed in directly and becomes
    // an empty text.
    if (node == nullptr) return {};
    // Copied before the free, since the string lilv returns belongs to the node.
    std::string text = lilv_node_as_string(node);
    lilv_node_free(node);
    return text;
}

// The symbol of a units:unit, from the world's description of it or, where the unit
// vocabulary is not loaded, from the common units' names.
std::string unitSymbol(LilvWorld* world, const LilvNode* unit, const LilvNode* symbolProperty)
{
    // A port without a unit comes here as null. The node stays the caller's to free.
    if (unit == nullptr) return {};
    if (LilvNode* symbol = lilv_world_get(world, unit, symbolProperty, nullptr)) return textOf(symbol);
    // A unit described in place may be a blank node. It has no URI, and lilv would return null for
    // it below, from which no std::string can be made.
    if (!lilv_node_is_uri(unit)) return {};
    static const std::pair<const char*, const char*> known[] = {
        {"pc", "%"},      {"db", "dB"},       {"ms", "ms"},   {"s", "s"},        {"hz", "Hz"},
        {"khz", "kHz"},   {"mhz", "MHz"},     {"bpm", "BPM"}, {"beat", "beats"}, {"bar", "bars"},
        {"cent", "ct"},   {"semitone12TET", "semi"}, {"frame", "frames"}, {"degree", "deg"},
        {"oct", "oct"},   {"min", "min"},     {"m", "m"},     {"cm", "cm"},      {"mm", "mm"},
    };
    const std::string uri = lilv_node_as_uri(unit);
    const std::string prefix = LV2_UNITS_PREFIX;
    // The name is what follows the vocabulary's prefix, compared with case: the prefix and "khz"
    // give "kHz". A URI of another vocabulary, or a name not in the table, gives no symbol.
    if (uri.compare(0, prefix.size(), prefix) != 0) return {};
    for (const auto& [name, symbol] : known)
        if (uri.substr(prefix.size()) == name) return symbol;
    return {};
}

// A literal's integer, read from its text: lilv's own reading wraps around beyond an int.
std::optional<int64_t> integerOf(const LilvNode* node)
{
    if (node == nullptr || !lilv_node_is_literal(node)) return std::nullopt;
    const std::string text = lilv_node_as_string(node);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error tells of no digits or a number beyond 64 bits, the end of
    // text left unread. "12" is read, while "12.0" stops at the point and is refused, as is "+12",
    // whose sign from_chars does not take.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string pathOf(const LilvNode* fileUri)
{
    char* path = lilv_file_uri_parse(lilv_node_as_uri(fileUri), nullptr);
    std::string text = path != nullptr ? path : lilv_node_as_uri(fileUri);
    // lilv allocated the path, so lilv frees it; null is accepted.
    lilv_free(path);
    return text;
}

// e.g. "1000000000", "-64", "nan"
std::string frameCountText(float frames)
{
    // Spelled out here because printf may write a NaN with a sign, depending on the platform.
    if (!std::isfinite(frames)) return std::isnan(frames) ? "nan" : frames > 0 ? "inf" : "-inf";
    char text[64];
    // Whole numbers go through "%.0f", since "%g" would turn 1000000000 into 1e+09. The longest
    // float has 39 digits and a sign, which fits the buffer.
    std::snprintf(text, sizeof text, frames == std::trunc(frames) ? "%.0f" : "%g", static_cast<double>(frames));
    return text;
}

// LV2_PATH's folders alone, as other LV2 hosts search them; without it the installed ones.
std::string searchPath()
{
    const char* chosen = std::getenv("LV2_PATH");
    // A variable that is set but empty counts as not set.
    if (chosen != nullptr && *chosen != '\0') return chosen;
    const char* home = std::getenv("HOME");
    // With HOME at /home/u the path starts with /home/u/.lv2, ahead of the system's folders;
    // without HOME those stand alone.
    const std::string path = home != nullptr ? std::string(home) + "/.lv2:" : "";
    return path + "/usr/local/lib/lv2:/usr/lib/lv2";
}

// Reads the descriptions of the bundles in the path's folders into the world. The option must be
// set first, since lilv_world_load_all looks for its folders there.
void loadSearchPath(LilvWorld* world, const std::string& path)
{
    LilvNode* node = lilv_new_string(world, path.c_str());
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, node);
    lilv_node_free(node);
    lilv_world_load_all(world);
}

// A number as a Float where that loses nothing, as hosts send the time fields, else as a
// Double, so that the plug-in reads the host's value to the bit.
void forgeNumber(LV2_Atom_Forge& forge, double value)
{
    const auto single = static_cast<float>(value);
    // The way to float and back shows any loss: 120.0 comes back equal and goes out as a Float,
    // 120.1 does not and goes out as a Double.
    if (static_cast<double>(single) == value) lv2_atom_forge_float(&forge, single);
    else lv2_atom_forge_double(&forge, value);
}

}  // namespace

// Tells whether a command line's plug-in is one for this format, by its form alone: an existing
// folder is taken for a bundle, any other existing file is not LV2, and what does not exist must
// look like a URI. Whether a plug-in is really there shows later, in findPlugin().
bool namesLv2Plugin(const std::string& plugin)
{
    if (isFolder(plugin)) return true;
    struct stat status = {};
    // Asked before the URI test, so that an existing file whose name holds a colon stays a file.
    if (stat(plugin.c_str(), &status) == 0) return false;
    // A URI: a scheme (a letter, then letters, digits, '+', '-' or '.') and a colon.
    const size_t colon = plugin.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(plugin[0]))) return false;
    // The scheme alone is tested, not what follows the colon. "urn:a" passes; "dir/a:b" fails at
    // the slash and "./a:b" at its first character, which is no letter.
    return std::all_of(plugin.begin(), plugin.begin() + static_cast<ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string lv2SearchPath() { return searchPath(); }

// Loads a world of its own and frees it again, so a call costs a reading of the whole search path.
// It looks the URI up and checks nothing else: a plug-in found here may still be refused by the
// constructor.
bool findsLv2Plugin(const std::string& uri)
{
    LilvWorld* world = lilv_world_new();
    loadSearchPath(world, searchPath());
    LilvNode* wanted = lilv_new_uri(world, uri.c_str());
    const bool found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), wanted) != nullptr;
    // Before the world, which nodes belong to.
    lilv_node_free(wanted);
    lilv_world_free(world);
    return found;
}

// The URIs of the plug-ins with this name, compared without case, in lilv's order. Several
// plug-ins may share a name, so the caller must be ready for more than one, and for none.
std::vector<std::string> findLv2Plugins(const std::string& name)
{
    LilvWorld* world = lilv_world_new();
    loadSearchPath(world, searchPath());
    std::vector<std::string> found;
    const LilvPlugins* all = lilv_world_get_all_plugins(world);
    LILV_FOREACH (plugins, i, all) {
        const LilvPlugin* plugin = lilv_plugins_get(all, i);
        // The name is a new node, which textOf() frees; the URI below is lilv's own and must not
        // be freed.
        if (equalIgnoringCase(textOf(lilv_plugin_get_name(plugin)), name))
            found.push_back(lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
    }
    lilv_world_free(world);
    return found;
}

// The two LV2 features are C callbacks with this object as their handle, so it must stay at its
// address for as long as a plug-in or lilv may call them.
UridMap::UridMap()
    : mapData{this,
              [](LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*>(self)->map(uri); }},
      unmapData{this, [](LV2_URID_Unmap_Handle self, LV2_URID urid) { return static_cast<UridMap*>(self)->unmap(urid); }}
{
}

// Numbers URIs in the order they are first asked for, from 1: the first gets 1, the second 2, and
// the first asked for again still 1. Entries are only appended here, since a plug-in may keep a
// number for its lifetime. 0 is left for "no URI".
LV2_URID UridMap::map(const char* uri)
{
    if (uri == nullptr) return 0;
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) return static_cast<LV2_URID>(found - uris.begin() + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The reverse of map(): number 1 is the first entry. 0 and numbers not yet given out yield null.
const char* UridMap::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// A URI node that lives as long as the plug-in: it is kept in the list that the destructor frees,
// so callers must not free it.
LilvNode* Lv2Plugin::node(const char* uri)
{
    nodes.push_back(lilv_new_uri(lilvWorld, uri));
    return nodes.back();
}

// Each step leans on those before it. findPlugin() sets the lilv plug-in and its URI, which the
// others use; checkDescription() comes before describePorts(), which has lilv read the ports;
// features and binary are ready before lilv instantiates; and the ports are connected before the
// first run. Any step may throw a LoadError.
Lv2Plugin::Lv2Plugin(const std::string& plugin, double sampleRate, int32_t blockSize,
                     const TransportSettings& settings)
    : lilvWorld(lilv_world_new()), rate(sampleRate), maxBlock(blockSize), transport(sampleRate, settings)
{
    // A constructor that throws gets no destructor call, so the handler frees by hand what has
    // been made so far.
    try {
        findPlugin(plugin);
        offerFeatures();
        checkDescription();
        describePorts();
        openBinary();
        instance = lilv_plugin_instantiate(lilvPlugin, rate, features.data());
        if (instance == nullptr) throw LoadError(pluginUri + " could not be instantiated");
        connectPorts();
        // Active from here on, and run once, so that its latency port has a value and it
        // has seen the ports' first values.
        start();
        runWithoutFrames();
        // Called for its check, not its result: a plug-in that reports an unusable latency fails
        // to load here rather than later.
        latency();
    } catch (...) {
        stop();
        if (instance != nullptr) lilv_instance_free(instance);
        // After the instance, whose deactivation and cleanup are code in this library.
        if (binary != nullptr) dlclose(binary);
        for (LilvNode* n : nodes) lilv_node_free(n);
        lilv_world_free(lilvWorld);
        throw;
    }
}

// What lilv would crash on or read wrongly, checked in its raw triples first: one binary
// (two bundles that describe the URI give two); every port's one index, within the count
// of ports and no two the same; every scale point's label and value.
void Lv2Plugin::checkDescription()
{
    const std::string unusable = pluginUri + " is not a usable LV2 plug-in: ";
    const LilvNode* subject = lilv_plugin_get_uri(lilvPlugin);
    // Asked of the world's triples rather than of the plug-in, since these show all binaries
    // given, not the one lilv would pick.
    LilvNodes* binaries = lilv_world_find_nodes(lilvWorld, subject, node(LV2_CORE__binary), nullptr);
    std::vector<std::string> binaryPaths;
    LILV_FOREACH (nodes, i, binaries) binaryPaths.push_back(pathOf(lilv_nodes_get(binaries, i)));
    lilv_nodes_free(binaries);
    // lilv keeps the description of the bundle it found first but may load the other's
    // binary with it.
    if (binaryPaths.size() > 1)
        throw LoadError(pluginUri + " is described by " + std::to_string(binaryPaths.size()) +
                        " bundles on the LV2 path, with the binaries " + joined(binaryPaths) + ": keep one");
    LilvNodes* ports = lilv_world_find_nodes(lilvWorld, subject, node(LV2_CORE__port), nullptr);
    // The count of ports as described. With every index below it and none taken twice, the indices
    // fill 0 to count - 1 without a gap: of three ports, indices 0, 1 and 3 fail on the range, 0,
    // 1 and 1 on the repeat.
    const auto count = static_cast<int64_t>(lilv_nodes_size(ports));
    std::vector<bool> taken(static_cast<size_t>(count), false);
    const LilvNode* indexProperty = node(LV2_CORE__index);
    const LilvNode* symbolProperty = node(LV2_CORE__symbol);
    const LilvNode* scalePointProperty = node(LV2_CORE__scalePoint);
    const LilvNode* labelProperty = node(kRdfsLabel);
    const LilvNode* valueProperty = node(kRdfValue);
    // The errors thrown inside leave through the handler, which frees the list of ports.
    try {
        LILV_FOREACH (nodes, i, ports) {
            const LilvNode* port = lilv_nodes_get(ports, i);
            const std::string symbol = textOf(lilv_world_get(lilvWorld, port, symbolProperty, nullptr));
            // All index values are fetched, because asking for one would hide a second.
            LilvNodes* indices = lilv_world_find_nodes(lilvWorld, port, indexProperty, nullptr);
            const size_t given = lilv_nodes_size(indices);
            const LilvNode* indexNode = given == 1 ? lilv_nodes_get(indices, lilv_nodes_begin(indices)) : nullptr;
            // A value that is no integer becomes -1 and so fails the range check below, whose
            // message quotes it as written.
            const int64_t index = integerOf(indexNode).value_or(-1);
            const std::string indexText = indexNode != nullptr ? lilv_node_as_string(indexNode) : "";
            // Freed before the throws below; the node in it is gone from here on, which is why its
            // text was copied.
            lilv_nodes_free(indices);
            if (given != 1) throw LoadError(unusable + "its port '" + symbol + "' has " + std::to_string(given) + " lv2:index values, not one");
            if (index < 0 || index >= count)
                throw LoadError(unusable + "its port '" + symbol + "' has the lv2:index " + indexText + ", but it has " +
                                std::to_string(count) + " ports");
            if (taken[static_cast<size_t>(index)])
                throw LoadError(unusable + "two of its ports have the lv2:index " + indexText);
            taken[static_cast<size_t>(index)] = true;
            LilvNodes* points = lilv_world_find_nodes(lilvWorld, port, scalePointProperty, nullptr);
            LILV_FOREACH (nodes, p, points) {
                const LilvNode* point = lilv_nodes_get(points, p);
                // The label is asked for first, so a point with neither is reported for its label.
                const char* missing = !lilv_world_ask(lilvWorld, point, labelProperty, nullptr)   ? "rdfs:label"
                                      : !lilv_world_ask(lilvWorld, point, valueProperty, nullptr) ? "rdf:value"
                                                                                                   : nullptr;
                if (missing != nullptr) {
                    // The inner list is freed here, as the handler below knows only the ports.
                    lilv_nodes_free(points);
                    throw LoadError(unusable + "a scale point of its port '" + symbol + "' has no " + missing);
                }
            }
            lilv_nodes_free(points);
        }
    } catch (...) {
        lilv_nodes_free(ports);
        throw;
    }
    lilv_nodes_free(ports);
}

// The binary's file checked as the VST 2.x libraries are, and its lv2_descriptor asked
// for the plug-in, so that a wrong binary gets one clear line rather than lilv's.
void Lv2Plugin::openBinary()
{
    const std::string path = pathOf(lilv_plugin_get_library_uri(lilvPlugin));
    checkLibraryFile(path, "is not an LV2 plug-in's binary");
    // RTLD_NOW makes a missing symbol fail here, with dlerror's text, instead of at a later call.
    // RTLD_LOCAL keeps the library's symbols from those loaded after it. The handle stays open
    // until the instance is freed.
    binary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (binary == nullptr) throw LoadError("cannot load the LV2 binary " + path + ": " + dlerror());
    using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
    const auto descriptorOf = reinterpret_cast<DescriptorFunction>(dlsym(binary, "lv2_descriptor"));
    if (descriptorOf == nullptr) throw LoadError(path + " is not an LV2 plug-in's binary: it has no lv2_descriptor");
    // A null descriptor ends the list. The limit ends the search in a library that would return
    // descriptors without end.
    for (uint32_t index = 0; index < kMostDescriptors; ++index) {
        const LV2_Descriptor* descriptor = descriptorOf(index);
        if (descriptor == nullptr) break;
        // An entry without a URI is passed over. A match is all that is wanted: lilv makes the
        // instance itself.
        if (descriptor->URI != nullptr && pluginUri == descriptor->URI) return;
    }
    throw LoadError(path + " does not describe " + pluginUri + ": its lv2_descriptor lists no such plug-in");
}

// A run of no frames: the plug-in takes its ports' values (and reports its latency)
// without processing.
void Lv2Plugin::runWithoutFrames()
{
    float unused = 0.0f;
    // One float serves all channels, as no sample is read or written at zero frames. The array is
    // as long as the larger side, since it is passed for both: two inputs and one output need two
    // pointers.
    std::vector<float*> buffers(std::max(audioIn.size(), audioOut.size()), &unused);
    // Through process(), so that the atom ports are prepared as for any other run.
    process(buffers.data(), buffers.data(), 0);
}

// Sets the lilv plug-in and its URI. A folder is loaded alone, so the world holds just that
// bundle; a URI is looked up among all bundles of the search path. Either way the Turtle files are
// then checked, so that a syntax error is reported with its file.
void Lv2Plugin::findPlugin(const std::string& plugin)
{
    const LilvPlugins* all = nullptr;
    if (isFolder(plugin)) {
        char* full = realpath(plugin.c_str(), nullptr);
        // The slash at the end is needed: lilv takes a bundle by the URI of its folder, and the
        // names in the manifest are resolved against that. Where realpath fails, the path is used
        // as given.
        const std::string folder = std::string(full != nullptr ? full : plugin.c_str()) + "/";
        std::free(full);
        const std::string manifest = folder + "manifest.ttl";
        struct stat status = {};
        // Checked before lilv reads it. A folder without a manifest passes on and is reported
        // below as describing no plug-in.
        if (stat(manifest.c_str(), &status) == 0) {
            const std::string error = turtleFileError(manifest);
            if (!error.empty()) throw LoadError(manifest + " is no valid Turtle: " + error);
        }
        LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, folder.c_str());
        lilv_world_load_bundle(lilvWorld, bundle);
        lilv_node_free(bundle);
        all = lilv_world_get_all_plugins(lilvWorld);
        // One plug-in must be meant. None and several are both errors, the latter with the URIs to
        // choose from.
        if (lilv_plugins_size(all) != 1) {
            std::vector<std::string> uris;
            LILV_FOREACH (plugins, i, all) uris.push_back(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(all, i))));
            if (uris.empty()) throw LoadError(plugin + " is no LV2 bundle: it describes no plug-in");
            throw LoadError(plugin + " holds " + std::to_string(uris.size()) +
                            " LV2 plug-ins; name one by its URI with --plugin: " + joined(uris));
        }
        lilvPlugin = lilv_plugins_get(all, lilv_plugins_begin(all));
    } else {
        const std::string path = searchPath();
        loadSearchPath(lilvWorld, path);
        all = lilv_world_get_all_plugins(lilvWorld);
        lilvPlugin = lilv_plugins_get_by_uri(all, node(plugin.c_str()));
        // The message names the folders searched, which is why the path was kept.
        if (lilvPlugin == nullptr) throw LoadError("no LV2 plug-in " + plugin + " in " + path);
    }
    // Taken from lilv, so that a plug-in given by its folder has its URI too. States and the
    // binary's descriptors are compared with it.
    pluginUri = lilv_node_as_uri(lilv_plugin_get_uri(lilvPlugin));
    const LilvNodes* data = lilv_plugin_get_data_uris(lilvPlugin);
    LILV_FOREACH (nodes, i, data) {
        const std::string file = pathOf(lilv_nodes_get(data, i));
        const std::string error = turtleFileError(file);
        if (!error.empty()) throw LoadError(file + " is no valid Turtle: " + error);
    }
    // Last, because a file that does not parse would also leave the description incomplete, and
    // its own message says more.
    if (!lilv_plugin_verify(lilvPlugin)) throw LoadError(pluginUri + " has an incomplete LV2 description");
}

// The host's features: a URID map and unmap, the block lengths and the sample rate.
void Lv2Plugin::offerFeatures()
{
    minBlock = 1;
    // The options below hold the addresses of this member and of the block lengths, so these must
    // outlive the instance and stay where they are.
    optionRate = static_cast<float>(rate);
    const LV2_URID intType = urids.map(LV2_ATOM__Int);
    // The row with key 0 and no value ends the list. The nominal length is the largest one.
    options = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_PARAMETERS__sampleRate), sizeof(float), urids.map(LV2_ATOM__Float), &optionRate},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType, &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType, &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    featureRecords = {{LV2_URID__map, urids.mapFeature()},
                      {LV2_URID__unmap, urids.unmapFeature()},
                      {LV2_OPTIONS__options, options.data()},
                      {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    // The list holds addresses of the records, so the records must be complete before this loop:
    // adding one later could move them all.
    for (const LV2_Feature& feature : featureRecords) features.push_back(&feature);
    // The null pointer ends the list, as LV2 expects.
    features.push_back(nullptr);
    LilvNodes* required = lilv_plugin_get_required_features(lilvPlugin);
    LILV_FOREACH (nodes, i, required) {
        const std::string uri = lilv_node_as_uri(lilv_nodes_get(required, i));
        // hardRTCapable is accepted as a requirement without being in the list, as it carries no
        // data for the plug-in.
        const bool offered = uri == kHardRtCapable || std::any_of(featureRecords.begin(), featureRecords.end(),
                                                                  [&](const LV2_Feature& f) { return uri == f.URI; });
        if (!offered) {
            // The URI was copied, so the message outlives the list.
            lilv_nodes_free(required);
            throw LoadError(pluginUri + " needs the host feature " + uri + ", which hollowtide-host does not offer");
        }
    }
    lilv_nodes_free(required);
}

// Sorts the ports by kind and makes what connectPorts() will connect: a value cell for each port,
// used by the control ones, and buffers for atom and CV ports. Control inputs also become
// parameters. The lists of audio ports are in port order, which is the order process() expects its
// channels in.
void Lv2Plugin::describePorts()
{
    const uint32_t count = lilv_plugin_get_num_ports(lilvPlugin);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    // lilv gives NaN for a bound or default that the description leaves out, hence the tests for
    // finite numbers below.
    lilv_plugin_get_port_ranges_float(lilvPlugin, minimum.data(), maximum.data(), defaults.data());
    // Connected by address later, so the array must keep this size for as long as the instance
    // lives.
    values.assign(count, 0.0f);
    atomBufferOf.assign(count, 0);
    portKinds.assign(count, PortKind::Unconnected);
    // Where there is no latency port the index keeps its initial value; latency() takes a negative
    // one as none.
    if (lilv_plugin_has_latency(lilvPlugin)) latencyIndex = lilv_plugin_get_latency_port_index(lilvPlugin);
    LilvNode* inputClass = node(LV2_CORE__InputPort);
    LilvNode* audioClass = node(LV2_CORE__AudioPort);
    LilvNode* controlClass = node(LV2_CORE__ControlPort);
    LilvNode* cvClass = node(LV2_CORE__CVPort);
    LilvNode* atomClass = node(LV2_ATOM__AtomPort);
    LilvNode* optional = node(LV2_CORE__connectionOptional);
    LilvNode* toggled = node(LV2_CORE__toggled);
    LilvNode* enumeration = node(LV2_CORE__enumeration);
    LilvNode* integer = node(LV2_CORE__integer);
    LilvNode* unitProperty = node(LV2_UNITS__unit);
    LilvNode* unitSymbolProperty = node(LV2_UNITS__symbol);
    LilvNode* positionType = node(LV2_TIME__Position);
    LilvNode* minimumSize = node(LV2_RESIZE_PORT__minimumSize);

    for (uint32_t index = 0; index < count; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(lilvPlugin, index);
        const bool input = lilv_port_is_a(lilvPlugin, port, inputClass);
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(lilvPlugin, port));
        if (lilv_port_is_a(lilvPlugin, port, audioClass)) {
            portKinds[index] = PortKind::Audio;
            (input ? audioIn : audioOut).push_back(index);
        } else if (lilv_port_is_a(lilvPlugin, port, controlClass)) {
            portKinds[index] = PortKind::Control;
            const auto finite = [](float v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; };
            // The start value is the default, else the minimum, else 0: a port from -12 to 12
            // without a default starts at -12.
            values[index] = std::isfinite(defaults[index]) ? defaults[index]
                            : std::isfinite(minimum[index]) ? minimum[index]
                                                            : 0.0f;
            // A control output has a cell for the plug-in to write, but is no parameter, so set()
            // cannot reach it.
            if (!input) continue;
            Parameter parameter;
            parameter.index = static_cast<int32_t>(controlParameters.size());
            parameter.id = symbol;
            parameter.name = textOf(lilv_port_get_name(lilvPlugin, port));
            LilvNode* unit = lilv_port_get(lilvPlugin, port, unitProperty);
            parameter.unit = unitSymbol(lilvWorld, unit, unitSymbolProperty);
            lilv_node_free(unit);
            // The first property that fits decides: a port that is both an enumeration and an
            // integer is a "choice".
            parameter.kind = lilv_port_has_property(lilvPlugin, port, toggled)       ? "bool"
                             : lilv_port_has_property(lilvPlugin, port, enumeration) ? "choice"
                             : lilv_port_has_property(lilvPlugin, port, integer)     ? "int"
                                                                                     : "float";
            // A range that is no number or ends below its start says nothing.
            if (minimum[index] <= maximum[index]) {
                // A range with one end missing is dropped whole, as a comparison with NaN is
                // false. An infinite end passes the comparison and is left unset here, while the
                // other is kept.
                parameter.min = finite(minimum[index]);
                parameter.max = finite(maximum[index]);
            }
            // Stays unset where the description gives none, although the cell then starts at the
            // minimum or at 0.
            parameter.defaultValue = finite(defaults[index]);
            Lv2Control control;
            control.port = index;
            if (LilvScalePoints* points = lilv_port_get_scale_points(lilvPlugin, port)) {
                LILV_FOREACH (scale_points, i, points) {
                    const LilvScalePoint* point = lilv_scale_points_get(points, i);
                    control.labels.push_back({lilv_node_as_string(lilv_scale_point_get_label(point)),
                                              static_cast<double>(lilv_node_as_float(lilv_scale_point_get_value(point)))});
                }
                lilv_scale_points_free(points);
            }
            // Sorted because the points come in no set order; those of equal value stay in the
            // order read.
            std::stable_sort(control.labels.begin(), control.labels.end(),
                             [](const ValueLabel& a, const ValueLabel& b) { return a.value < b.value; });
            // The plug-in's own labels win over these two.
            if (parameter.kind == "bool" && control.labels.empty()) control.labels = {{"Off", 0.0}, {"On", 1.0}};
            if (parameter.kind == "choice")
                for (const ValueLabel& label : control.labels) parameter.choices.push_back(label.text);
            // The two lists grow together, so one position serves both: set() uses a parameter's
            // index to find its port and labels.
            controlParameters.push_back(parameter);
            controlPorts.push_back(control);
        } else if (lilv_port_is_a(lilvPlugin, port, atomClass)) {
            portKinds[index] = PortKind::Atom;
            size_t capacity = kMinimumAtomBuffer;
            if (LilvNode* size = lilv_port_get(lilvPlugin, port, minimumSize)) {
                const std::optional<int64_t> bytes = integerOf(size);
                // Copied before the node is freed, for the message below.
                const std::string text = lilv_node_as_string(size);
                lilv_node_free(size);
                if (!bytes || *bytes > kMostAtomBuffer)
                    throw LoadError(pluginUri + " is not a usable LV2 plug-in: its port '" + symbol +
                                    "' asks for an atom buffer of " + text + " bytes (at most " +
                                    std::to_string(kMostAtomBuffer) + " make sense)");
                // A negative size counts as 0, so the minimum applies.
                capacity = std::max<size_t>(capacity, static_cast<size_t>(std::max<int64_t>(0, *bytes)));
            }
            // Meant for atom ports alone: the 0 that other ports keep here is also the position of
            // the first buffer.
            atomBufferOf[index] = static_cast<uint32_t>(atomBuffers.size());
            // In words of 8 bytes, the alignment atoms need, rounded up: 8192 bytes take 1024
            // words, 8193 take 1025.
            atomBuffers.emplace_back((capacity + 7) / 8, 0);
            (input ? atomInputs : atomOutputs).push_back(index);
            // These inputs get the transport in process(); the other atom inputs get an empty
            // sequence.
            if (input && lilv_port_supports_event(lilvPlugin, port, positionType)) positionPorts.push_back(index);
        } else if (lilv_port_is_a(lilvPlugin, port, cvClass)) {
            portKinds[index] = PortKind::Cv;
            // Long enough for the largest block, so process() must not be given more frames than
            // that. The buffers are in port order, which connectPorts() relies on.
            cvBuffers.emplace_back(static_cast<size_t>(maxBlock), 0.0f);
        } else if (!lilv_port_has_property(lilvPlugin, port, optional)) {
            // A port of another kind may stay unconnected if its description allows that; if not,
            // the plug-in cannot be run.
            throw LoadError(pluginUri + " has a port '" + symbol + "' of a kind that hollowtide-host cannot connect");
        }
    }
}

// Every port but the audio ones, which each block connects to its buffers; CV inputs
// stay silent.
void Lv2Plugin::connectPorts()
{
    // Counts the CV ports, as their buffers were added in this same order.
    size_t cv = 0;
    for (uint32_t index = 0; index < portKinds.size(); ++index) {
        switch (portKinds[index]) {
        case PortKind::Audio: break;
        // The plug-in gets the cell's address, so a value written there later needs no new
        // connection.
        case PortKind::Control: lilv_instance_connect_port(instance, index, &values[index]); break;
        case PortKind::Atom: lilv_instance_connect_port(instance, index, atomBuffers[atomBufferOf[index]].data()); break;
        case PortKind::Cv: lilv_instance_connect_port(instance, index, cvBuffers[cv++].data()); break;
        // These ports are described as connectionOptional, for which null is the way to say
        // unconnected.
        case PortKind::Unconnected: lilv_instance_connect_port(instance, index, nullptr); break;
        }
    }
}

// The order matters: deactivate, free the instance, then close the library whose code both need;
// nodes before their world. The constructor's handler does the same.
Lv2Plugin::~Lv2Plugin()
{
    stop();
    if (instance != nullptr) lilv_instance_free(instance);
    if (binary != nullptr) dlclose(binary);
    for (LilvNode* n : nodes) lilv_node_free(n);
    lilv_world_free(lilvWorld);
}

// The frames of latency as of the last run, since the plug-in writes the cell while it runs. It
// throws for a value out of range, on any call and not just at loading.
int32_t Lv2Plugin::latency() const
{
    if (latencyIndex < 0) return 0;
    const float frames = values[static_cast<size_t>(latencyIndex)];
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(frames >= 0.0f && frames <= static_cast<float>(kMostLatencyFrames)))
        throw LoadError(pluginUri + " is not a usable LV2 plug-in: it reports " + frameCountText(frames) +
                        " frames of latency (at most " + std::to_string(kMostLatencyFrames) + " make sense)");
    // To the nearest frame: 63.6 gives 64.
    return static_cast<int32_t>(std::lround(frames));
}

// Does nothing if the plug-in is already active, so that activate and deactivate stay paired
// however often callers ask.
void Lv2Plugin::start()
{
    if (running) return;
    lilv_instance_activate(instance);
    running = true;
}

// The constructor's handler and the destructor call this without asking whether start() was
// reached; the flag then keeps it from touching the instance.
void Lv2Plugin::stop()
{
    if (!running) return;
    lilv_instance_deactivate(instance);
    running = false;
}

// The transport at every block, as a DAW sends it: the plug-in then never counts on by
// itself, and its position is the one a VST 2.x plug-in reads from the time info.
void Lv2Plugin::writePosition(uint8_t* buffer, size_t capacity)
{
    const MusicalPosition& time = transport.now();
    const bool playing = time.playing;
    const double beatsPerBar = time.beatsPerBar;
    const double beatUnit = time.beatUnit;
    // In beat units; the whole bars and the rest sum back to these to the bit, since the
    // rest is an exact difference.
    const double beats = time.beats * (beatUnit / 4.0);
    // The transport counts in quarter notes. In 6/8, 10 quarters are 20 eighths: the bar is
    // floor(20 / 6) = 3, and 20 - 18 = 2 eighths have passed in it.
    const double bar = std::floor(beats / beatsPerBar);
    const double barBeat = beats - bar * beatsPerBar;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, urids.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer, capacity);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    // Frame 0: the position is that of the block's first frame.
    lv2_atom_forge_frame_time(&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__frame));
    lv2_atom_forge_long(&forge, std::llround(time.frames));
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
    // A transport that stands still is sent with speed 0, so the plug-in still learns its place.
    lv2_atom_forge_float(&forge, playing ? 1.0f : 0.0f);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__bar));
    lv2_atom_forge_long(&forge, static_cast<int64_t>(bar));
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__barBeat));
    forgeNumber(forge, barBeat);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beat));
    lv2_atom_forge_double(&forge, beats);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&forge, time.beatUnit);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerBar));
    forgeNumber(forge, beatsPerBar);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
    // In beat units as well, to agree with the beats: 120 quarters a minute are 240 eighths.
    forgeNumber(forge, time.tempo * (beatUnit / 4.0));
    // The inner frame is closed first, since the forge keeps its open frames as a stack.
    lv2_atom_forge_pop(&forge, &object);
    lv2_atom_forge_pop(&forge, &sequence);
}

// Runs one block. The caller gives one pointer for each audio port, inputs and outputs apart, in
// port order. Control values are taken from their cells as they are now. The frames must not
// exceed the largest block, for which the CV buffers were made.
void Lv2Plugin::process(float** inputs, float** outputs, int32_t frames)
{
    for (size_t k = 0; k < audioIn.size(); ++k) lilv_instance_connect_port(instance, audioIn[k], inputs[k]);
    for (size_t k = 0; k < audioOut.size(); ++k) lilv_instance_connect_port(instance, audioOut[k], outputs[k]);
    for (uint32_t index : atomInputs) {
        std::vector<uint64_t>& buffer = atomBuffers[atomBufferOf[index]];
        const bool takesPosition = std::find(positionPorts.begin(), positionPorts.end(), index) != positionPorts.end();
        if (takesPosition) {
            writePosition(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * sizeof(uint64_t));
        } else {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
            // An empty sequence: the size counts what follows the atom's header, here the body
            // without events. Written at each run, so that the input is well formed whatever the
            // buffer held.
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->atom.type = urids.map(LV2_ATOM__Sequence);
            sequence->body = {0, 0};
        }
    }
    for (uint32_t index : atomOutputs) {
        std::vector<uint64_t>& buffer = atomBuffers[atomBufferOf[index]];
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
        // An output atom tells the plug-in its room before the run, less the header: 8192 bytes
        // give 8184. The plug-in writes its own size and type over this, so both must be set again
        // each time.
        atom->size = static_cast<uint32_t>(buffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
        atom->type = urids.map(LV2_ATOM__Chunk);
    }
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
    // After the run, since writePosition() must send the place where the block starts.
    transport.advance(frames);
}

// The strict reading of the command line, then the port's value: a scale point's, or the
// number read.
std::string Lv2Plugin::set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    // Returns a warning, empty if there is none. The plug-in sees the value at its next run.
    const Lv2Control& control = controlPorts[static_cast<size_t>(parameter.index)];
    float& cell = values[control.port];
    // Labels of ports that also take numbers, which the strict reading does not know.
    for (const ValueLabel& label : control.labels) {
        // Labels come first and without case, so a label's value is taken as described, without
        // the handling of out-of-range numbers.
        if (!equalIgnoringCase(label.text, text)) continue;
        cell = static_cast<float>(label.value);
        return {};
    }
    const ReadValue read = readPlainValue(parameter, text, outOfRange);
    if (parameter.kind == "bool" && (read.text == "Off" || read.text == "On")) {
        cell = read.text == "On" ? 1.0f : 0.0f;
        return read.warning;
    }
    float number = 0.0f;
    const auto [end, error] = std::from_chars(read.text.data(), read.text.data() + read.text.size(), number);
    // The whole text must be a number. The cell is written after this test, so a refused text
    // leaves the old value.
    if (error != std::errc() || end != read.text.data() + read.text.size())
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\"");
    cell = number;
    return read.warning;
}

// lilv's callback for saving a state: finds a control input by its symbol and returns the address
// of its live cell. An unknown symbol gives null, with size and type untouched.
const void* Lv2Plugin::portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type)
{
    auto& plugin = *static_cast<Lv2Plugin*>(self);
    for (size_t k = 0; k < plugin.controlParameters.size(); ++k) {
        if (plugin.controlParameters[k].id != symbol) continue;
        *size = sizeof(float);
        *type = plugin.urids.map(LV2_ATOM__Float);
        return &plugin.values[plugin.controlPorts[k].port];
    }
    return nullptr;
}

// The callback for restoring a state, the counterpart of portValue(). It takes Float, Double and
// Int of their proper sizes and ignores other types and unknown symbols, so those ports keep their
// values. No range is applied.
void Lv2Plugin::setPortValue(const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
{
    auto& plugin = *static_cast<Lv2Plugin*>(self);
    double number = 0.0;
    if (type == plugin.urids.map(LV2_ATOM__Float) && size == sizeof(float)) {
        float body;
        // Copied bytewise, as the value need not be aligned for its type.
        std::memcpy(&body, value, sizeof body);
        number = static_cast<double>(body);
    } else if (type == plugin.urids.map(LV2_ATOM__Double) && size == sizeof(double)) {
        std::memcpy(&number, value, sizeof number);
    } else if (type == plugin.urids.map(LV2_ATOM__Int) && size == sizeof(int32_t)) {
        int32_t body;
        std::memcpy(&body, value, sizeof body);
        number = body;
    } else {
        return;
    }
    for (size_t k = 0; k < plugin.controlParameters.size(); ++k)
        if (plugin.controlParameters[k].id == symbol) plugin.values[plugin.controlPorts[k].port] = static_cast<float>(number);
}

// Takes over the state and frees it, also when it belongs to another plug-in. Port values arrive
// through setPortValue(), the rest goes to the plug-in itself.
void Lv2Plugin::restore(LilvState* state, const std::string& what)
{
    const LilvNode* stateOf = lilv_state_get_plugin_uri(state);
    // lv2:appliesTo may hold a literal or a blank node, which name no plug-in.
    const std::string owner = stateOf != nullptr && lilv_node_is_uri(stateOf) ? lilv_node_as_uri(stateOf) : "";
    if (owner != pluginUri) {
        // The owner was copied as text, so the message can still name it.
        lilv_state_free(state);
        throw Failure(kExitFailed, what + " is a state of " + (owner.empty() ? "no plug-in" : owner) + ", not of " + pluginUri);
    }
    const LV2_State_Status status = restoreState(state, instance, setPortValue, this, features.data());
    // A state of port values alone (as presets are) has no property for the plug-in to miss.
    const bool portsOnly = lilv_state_get_num_properties(state) == 0 && status == LV2_STATE_ERR_NO_PROPERTY;
    // Freed after its properties were counted and before the failure below is thrown.
    lilv_state_free(state);
    if (status != LV2_STATE_SUCCESS && !portsOnly)
        throw Failure(kExitFailed, what + " was not restored: " + pluginUri + " says " + stateStatusText(status));
    // The plug-in takes a control port only when it changed since the last run: it must
    // see the restored values before the host writes its own.
    runWithoutFrames();
}

// Checks the bytes before lilv reads them, so that a wrong file gets its reason. The caller owns
// the state returned, which restore() then takes over.
LilvState* readLv2State(LilvWorld* world, LV2_URID_Map* map, const std::vector<char>& bytes, const std::string& path)
{
    const std::string text(bytes.begin(), bytes.end());
    // lilv is given a C string, which would end at the first null byte and hide the rest of the
    // file.
    if (text.find('\0') != std::string::npos) throw Failure(kExitFailed, path + " is not an LV2 state: it is no text");
    const std::string error = stateTurtleError(text);
    if (!error.empty()) throw Failure(kExitFailed, path + " is not an LV2 state: " + error);
    LilvState* state = lilv_state_new_from_string(world, map, text.c_str());
    if (state == nullptr) throw Failure(kExitFailed, path + " is not an LV2 state that lilv can read");
    return state;
}

// Takes either an LV2 state or, for the host's own plug-in, a VST 2.x program file, told apart by
// the path alone.
void Lv2Plugin::loadState(const std::vector<char>& bytes, const std::string& path)
{
    if (!namesProgramFile(path)) return restore(readLv2State(lilvWorld, urids.mapFeature(), bytes, path), path);
    // HOLLOW TIDE's program files hold the chunk that its LV2 state holds.
    if (pluginUri != kOwnLv2Uri)
        throw Failure(kExitFailed, path + " is a VST 2.x program file; " + pluginUri + " takes an LV2 state");
    const std::vector<char> chunk = ownChunkOfProgramFile(bytes, path);
    // The chunk is handed over as a single property, under the key and type an LV2 state would
    // give it, without a LilvState in between.
    const LV2_State_Status status =
        restoreProperty(instance, urids.map(kOwnLv2ChunkKey), urids.map(LV2_ATOM__Chunk), chunk, features.data());
    if (status != LV2_STATE_SUCCESS)
        throw Failure(kExitFailed, path + " was not restored: " + pluginUri + " says " + stateStatusText(status));
    // The ports take the chunk's values, as they take an LV2 state's.
    for (const auto& [id, plain] : ownChunkValues(chunk))
        for (size_t k = 0; k < controlParameters.size(); ++k)
            if (controlParameters[k].id == id) values[controlPorts[k].port] = plain;
    // As in restore(), the plug-in sees the loaded values before any that the host sets
    // afterwards.
    runWithoutFrames();
}

// The state as Turtle text, with the control inputs read through portValue(). Empty if lilv could
// not make it, so the caller must test for that.
std::vector<char> Lv2Plugin::saveState()
{
    // The four null pointers are the folders for files of a state: none is given. The flags ask
    // for plain, portable values.
    LilvState* state = lilv_state_new_from_instance(lilvPlugin, instance, urids.mapFeature(), nullptr, nullptr, nullptr,
                                                    nullptr, portValue, this,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr) return {};
    char* text = lilv_state_to_string(lilvWorld, urids.mapFeature(), urids.unmapFeature(), state, kStateUri, nullptr);
    lilv_state_free(state);
    if (text == nullptr) return {};
    // Without the terminating null, which readLv2State() would refuse on loading.
    std::vector<char> bytes(text, text + std::strlen(text));
    lilv_free(text);
    return bytes;
}

// The presets found for this plug-in, sorted by name. Its nodes are made and freed here, since
// node() adds to the plug-in's list and this method is const.
std::vector<Lv2Preset> Lv2Plugin::presets() const
{
    std::vector<Lv2Preset> found;
    LilvNode* presetClass = lilv_new_uri(lilvWorld, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(lilvWorld, kRdfsLabel);
    LilvNodes* related = lilv_plugin_get_related(lilvPlugin, presetClass);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // A preset's label may stand in a file that the manifest merely points to, so that file is
        // loaded before the label is asked for.
        lilv_world_load_resource(lilvWorld, preset);
        const std::string uri = lilv_node_as_uri(preset);
        const std::string name = textOf(lilv_world_get(lilvWorld, preset, label, nullptr));
        // A preset without a label goes by its URI, so no name is empty.
        found.push_back({uri, name.empty() ? uri : name});
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    // By bytes, so capitals come before small letters.
    std::sort(found.begin(), found.end(), [](const Lv2Preset& a, const Lv2Preset& b) { return a.name < b.name; });
    return found;
}

// Finds a preset by file, by URI or by name, in that order, and loads it. An unknown one is a
// usage error that lists the names there are.
void Lv2Plugin::applyPreset(const std::string& wanted)
{
    // A program file, found where the other formats find it (HOLLOW TIDE's own loads).
    if (const std::optional<std::string> file = presetFile(wanted); file && namesProgramFile(*file)) {
        loadState(readWholeFile(*file), *file);
        return;
    }
    const std::vector<Lv2Preset> all = presets();
    // A URI must match exactly, a name without case. Of several presets with the same name, the
    // first in the sorted list is taken; the URI reaches the others.
    const auto preset = std::find_if(all.begin(), all.end(), [&](const Lv2Preset& p) {
        return p.uri == wanted || equalIgnoringCase(p.name, wanted);
    });
    if (preset == all.end()) {
        std::vector<std::string> names;
        for (const Lv2Preset& p : all) names.push_back(p.name);
        throw Failure(kExitUsage, "no preset '" + wanted + "' for " + pluginUri +
                                      (names.empty() ? ": it has none" : "; its presets: " + joined(names)));
    }
    LilvNode* presetNode = lilv_new_uri(lilvWorld, preset->uri.c_str());
    // Read from the world, which holds the preset's data because presets() has loaded it; that
    // call must come first.
    LilvState* state = lilv_state_new_from_world(lilvWorld, urids.mapFeature(), presetNode);
    lilv_node_free(presetNode);
    if (state == nullptr) throw Failure(kExitFailed, "the preset " + preset->uri + " could not be read");
    // Takes over the state, so it is not freed here.
    restore(state, "the preset " + preset->uri);
}

}  // namespace host
