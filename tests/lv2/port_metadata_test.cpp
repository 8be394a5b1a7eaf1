// SPDX-License-Identifier: MIT
// What lilv reads from the bundle against the plug-in's own parameter table.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <string>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include "effect/hollowtide.h"
#include "effect/version.h"
#include "lv2/ports.h"
#include "tests/lv2/lv2_host.h"

namespace {

using lv2_testing::World;

// Checks the bundle's Turtle data, through lilv's queries, against an effect object built in the
// test and the port layout computed from it. Each test gets its own world, plug-in pointer, effect
// and layout. The small helpers turn URI strings into lilv nodes, ask one question and free the
// nodes, so that the tests work with plain strings and booleans. The plug-in pointer may be null,
// so every test asserts it before its first query. The tests go from the plug-in as a whole,
// through its audio, latency, control and meter ports, to each parameter.
class PortMetadata : public testing::Test {
protected:
    // The node made from the URI belongs to the caller, so the answer is kept in a local until the
    // node is freed.
    bool has(const LilvPort* port, const char* property) const
    {
        LilvNode* node = world.uri(property);
        const bool result = lilv_port_has_property(plugin, port, node);
        lilv_node_free(node);
        return result;
    }
    bool isA(const LilvPort* port, const char* type) const
    {
        LilvNode* node = world.uri(type);
        const bool result = lilv_port_is_a(plugin, port, node);
        lilv_node_free(node);
        return result;
    }
    // Borrows the list: only the node made here is freed, and the caller still has to free the
    // list.
    bool pluginLists(const LilvNodes* nodes, const char* uri) const
    {
        LilvNode* node = world.uri(uri);
        const bool result = lilv_nodes_contains(nodes, node);
        lilv_node_free(node);
        return result;
    }
    // Gives an empty string for a port with no unit and also for one with several. The parameter
    // test relies on the first case, where a descriptor's empty unit must match a port without
    // one.
    std::string unitOf(const LilvPort* port) const
    {
        LilvNode* predicate = world.uri(LV2_UNITS__unit);
        LilvNodes* units = lilv_port_get_value(plugin, port, predicate);
        std::string unit;
        // The first node belongs to the collection, so its text is copied into the string before
        // the collection is freed.
        if (units != nullptr && lilv_nodes_size(units) == 1) unit = lilv_node_as_uri(lilv_nodes_get_first(units));
        lilv_nodes_free(units);
        lilv_node_free(predicate);
        return unit;
    }
    // Turns a null node into an empty string, so a missing value shows up as a failed comparison
    // rather than a null read.
    std::string text(const LilvNode* node) const { return node == nullptr ? "" : lilv_node_as_string(node); }
    // The one value of a property of the plug-in, or of a port, as text; empty when there
    // is not exactly one.
    std::string valueOf(const char* property, const LilvPort* port = nullptr) const
    {
        LilvNode* predicate = world.uri(property);
        // Without a port the question goes to the plug-in itself, which is how the tests read the
        // licence, the versions and the port groups.
        LilvNodes* values = port == nullptr ? lilv_plugin_get_value(plugin, predicate)
                                            : lilv_port_get_value(plugin, port, predicate);
        const std::string value = lilv_nodes_size(values) == 1 ? text(lilv_nodes_get_first(values)) : "";
        lilv_nodes_free(values);
        lilv_node_free(predicate);
        return value;
    }

    // The order of these members matters: the plug-in is looked up in the world and the layout is
    // computed from the effect, so each must be declared after what it is built from. The plug-in
    // pointer belongs to the world and is not freed here.
    World world;
    const LilvPlugin* plugin = world.plugin();
    const HOLLOWTIDE effect;
    const lv2::PortLayout layout = lv2::PortLayout::of(effect);
};

TEST_F(PortMetadata, ThePluginNeedsOnlyWhatHostsOffer)
{
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), layout.count);
    // A host may refuse a plug-in that requires a feature it lacks, so the required list has to be
    // empty; the URID map is looked for among the optional features instead.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
    EXPECT_TRUE(pluginLists(optional, LV2_CORE__hardRTCapable));
    EXPECT_TRUE(pluginLists(optional, LV2_URID__map));
    lilv_nodes_free(optional);
    LilvNodes* extensions = lilv_plugin_get_extension_data(plugin);
    EXPECT_TRUE(pluginLists(extensions, LV2_STATE__interface));
    lilv_nodes_free(extensions);
    // The name and author nodes are handed over to the caller, hence the frees, unlike the port
    // symbols read further down.
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_EQ(text(name), effect.name);
    lilv_node_free(name);
    LilvNode* author = lilv_plugin_get_author_name(plugin);
    EXPECT_EQ(text(author), effect.vendor);
    lilv_node_free(author);
}

TEST_F(PortMetadata, TheProjectAndEveryPortAreDescribedForHosts)
{
    ASSERT_NE(plugin, nullptr);
    LilvNode* project = world.uri("http://usefulinc.com/ns/doap#Project");
    LilvNode* typeOf = world.uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNodes* types = lilv_plugin_get_value(plugin, typeOf);
    EXPECT_TRUE(lilv_nodes_contains(types, project));
    EXPECT_TRUE(pluginLists(types, LV2_CORE__DynamicsPlugin));
    lilv_nodes_free(types);
    lilv_node_free(typeOf);
    lilv_node_free(project);
    EXPECT_EQ(valueOf("http://usefulinc.com/ns/doap#license"), "http://opensource.org/licenses/MIT");
    EXPECT_GT(valueOf("http://www.w3.org/2000/01/rdf-schema#comment").size(), 100u);
    EXPECT_EQ(valueOf(LV2_CORE__minorVersion), std::to_string(hollowtide::kLv2MinorVersion));
    EXPECT_EQ(valueOf(LV2_CORE__microVersion), std::to_string(hollowtide::kLv2MicroVersion));
    EXPECT_EQ(hollowtide::kLv2MinorVersion % 2, 0) << "a release has an even minor version";
    const std::string brand = valueOf("http://moddevices.com/ns/mod#brand");
    const std::string label = valueOf("http://moddevices.com/ns/mod#label");
    // The limits are on size(), which counts bytes: a character outside ASCII uses up more than
    // one of the 10 or 16.
    EXPECT_TRUE(!brand.empty() && brand.size() <= 10) << brand;
    EXPECT_TRUE(!label.empty() && label.size() <= 16) << label;

    // Every port says what it is; a parameter's port says what its descriptor says.
    for (uint32_t i = 0; i < layout.count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const std::string comment = valueOf("http://www.w3.org/2000/01/rdf-schema#comment", port);
        EXPECT_FALSE(comment.empty()) << "port " << i;
        // Parameter ports fill the half-open range from firstParameter up to the latency port, so
        // the port at firstParameter is compared with params[0] and the latency port is left out.
        if (i >= layout.firstParameter && i < layout.latency) {
            EXPECT_EQ(comment, effect.params[i - layout.firstParameter].comment);
        }
    }

    // The audio ports are two stereo pairs, main input and main output.
    const std::string input = valueOf(LV2_PORT_GROUPS__mainInput);
    const std::string output = valueOf(LV2_PORT_GROUPS__mainOutput);
    // Stops here if a group is missing: an empty name would equal the empty group of a port that
    // declares none, and the loop below would pass without proving anything.
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(output.empty());
    for (uint32_t i = 0; i < 4; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        EXPECT_EQ(valueOf(LV2_PORT_GROUPS__group, port), i < 2 ? input : output);
        // The side alternates within each pair: ports 0 and 2 are left, 1 and 3 are right, while
        // the group changes at port 2.
        EXPECT_EQ(valueOf(LV2_CORE__designation, port), i % 2 == 0 ? LV2_PORT_GROUPS__left : LV2_PORT_GROUPS__right);
    }
    for (const std::string& group : {input, output}) {
        LilvNode* subject = world.uri(group.c_str());
        LilvNode* typeOfGroup = world.uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
        LilvNode* stereo = world.uri(LV2_PORT_GROUPS__StereoGroup);
        // A group is a resource of its own and not a property of the plug-in, so its type is asked
        // of the whole world as a subject, predicate and object.
        EXPECT_TRUE(lilv_world_ask(world.get(), subject, typeOfGroup, stereo)) << group;
        lilv_node_free(stereo);
        lilv_node_free(typeOfGroup);
        lilv_node_free(subject);
    }
}

TEST_F(PortMetadata, AudioLatencyAndTransportPorts)
{
    ASSERT_NE(plugin, nullptr);
    const char* symbols[] = {"in_l", "in_r", "out_l", "out_r"};
    for (uint32_t i = 0; i < 4; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        ASSERT_NE(port, nullptr);
        // The symbol node stays owned by lilv and must not be freed.
        EXPECT_EQ(text(lilv_port_get_symbol(plugin, port)), symbols[i]);
        EXPECT_TRUE(isA(port, LV2_CORE__AudioPort));
        EXPECT_TRUE(isA(port, i < 2 ? LV2_CORE__InputPort : LV2_CORE__OutputPort));
    }

    const LilvPort* latency = lilv_plugin_get_port_by_index(plugin, layout.latency);
    EXPECT_EQ(text(lilv_port_get_symbol(plugin, latency)), "latency");
    EXPECT_TRUE(isA(latency, LV2_CORE__ControlPort) && isA(latency, LV2_CORE__OutputPort));
    EXPECT_TRUE(has(latency, LV2_CORE__reportsLatency));
    EXPECT_TRUE(lilv_plugin_has_latency(plugin));
    // Hosts may find the latency port by its property or through lilv's own lookup, so both have
    // to lead to the same index as the layout.
    EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), layout.latency);

    const LilvPort* control = lilv_plugin_get_port_by_index(plugin, layout.control);
    EXPECT_EQ(text(lilv_port_get_symbol(plugin, control)), "control");
    EXPECT_TRUE(isA(control, LV2_ATOM__AtomPort) && isA(control, LV2_CORE__InputPort));
    // This property lets a host leave the port unconnected, for instance when it has no transport
    // to send.
    EXPECT_TRUE(has(control, LV2_CORE__connectionOptional));
    LilvNode* position = world.uri(LV2_TIME__Position);
    EXPECT_TRUE(lilv_port_supports_event(plugin, control, position));
    lilv_node_free(position);
    LilvNode* bufferType = world.uri(LV2_ATOM__bufferType);
    LilvNodes* types = lilv_port_get_value(plugin, control, bufferType);
    ASSERT_EQ(lilv_nodes_size(types), 1u);
    EXPECT_EQ(text(lilv_nodes_get_first(types)), LV2_ATOM__Sequence);
    lilv_nodes_free(types);
    lilv_node_free(bufferType);
}

// Hosts keep connections and automation by index: the meters come after every port that
// was there before them.
TEST_F(PortMetadata, TheMetersAreControlOutputsInDecibelsAfterEveryOtherPort)
{
    ASSERT_NE(plugin, nullptr);
    // The index is written out rather than taken from the layout, so that a port inserted earlier
    // fails the test even if bundle and layout move together. The meters then sit at 29 + m, which
    // is 29 and 30.
    EXPECT_EQ(layout.control, 28u);
    const char* symbols[] = {"gain_reduction", "pump_gain"};
    ASSERT_EQ(effect.meters.size(), std::size(symbols));
    for (uint32_t m = 0; m < effect.meters.size(); ++m) {
        const rad::GainMeter& meter = effect.meters[m];
        SCOPED_TRACE(meter.id);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, 29 + m);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(text(lilv_port_get_symbol(plugin, port)), symbols[m]);
        EXPECT_TRUE(isA(port, LV2_CORE__ControlPort) && isA(port, LV2_CORE__OutputPort));
        EXPECT_EQ(unitOf(port), LV2_UNITS__db);
        EXPECT_EQ(valueOf("http://www.w3.org/2000/01/rdf-schema#comment", port), meter.comment);
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        LilvNode* standard = nullptr;
        // The arguments come in the order default, minimum, maximum, and each node returned
        // belongs to the caller.
        lilv_port_get_range(plugin, port, &standard, &minimum, &maximum);
        ASSERT_TRUE(minimum != nullptr && maximum != nullptr && standard != nullptr);
        EXPECT_EQ(lilv_node_as_float(minimum), meter.minimumDb);
        EXPECT_EQ(lilv_node_as_float(maximum), meter.maximumDb);
        // At rest: no reduction, the pump at unity.
        EXPECT_EQ(lilv_node_as_float(standard), 0.0f);
        for (LilvNode* node : {minimum, maximum, standard}) lilv_node_free(node);
    }
}

TEST_F(PortMetadata, EveryParameterIsAControlInputLikeItsDescriptor)
{
    ASSERT_NE(plugin, nullptr);
    // Maps a descriptor's unit text to the unit URI expected on the port. A parameter with a new
    // unit needs an entry here.
    const std::map<std::string, std::string> units = {
        {"", ""}, {"dB", LV2_UNITS__db}, {"%", LV2_UNITS__pc}, {"ms", LV2_UNITS__ms}};
    ASSERT_EQ(effect.numParameters(), hollowtide::kNumParams);
    for (int32_t i = 0; i < effect.numParameters(); ++i) {
        const rad::ParamInfo& info = effect.params[static_cast<size_t>(i)];
        SCOPED_TRACE(info.id);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, layout.firstParameter + static_cast<uint32_t>(i));
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(isA(port, LV2_CORE__ControlPort) && isA(port, LV2_CORE__InputPort));
        EXPECT_EQ(text(lilv_port_get_symbol(plugin, port)), info.id);
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_EQ(text(name), info.name);
        lilv_node_free(name);

        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        ASSERT_TRUE(defaultValue != nullptr && minimum != nullptr && maximum != nullptr);
        // The comparisons are exact, so the decimal text in the bundle has to parse to the very
        // same float as the descriptor's value.
        EXPECT_EQ(lilv_node_as_float(defaultValue), info.defaultValue);
        EXPECT_EQ(lilv_node_as_float(minimum), info.min);
        EXPECT_EQ(lilv_node_as_float(maximum), info.max);
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);

        // Asserted before the lookup below, because at() would throw for a unit that the table
        // lacks.
        ASSERT_EQ(units.count(info.unit), 1u) << info.unit;
        EXPECT_EQ(unitOf(port), units.at(info.unit));

        const bool choice = info.kind == rad::ParamKind::Choice;
        EXPECT_EQ(has(port, LV2_CORE__toggled), info.kind == rad::ParamKind::Bool);
        // A choice is marked both integer and enumeration, a whole-number parameter integer alone,
        // and a switch only toggled.
        EXPECT_EQ(has(port, LV2_CORE__integer), choice || info.kind == rad::ParamKind::Int);
        EXPECT_EQ(has(port, LV2_CORE__enumeration), choice);
        EXPECT_EQ(has(port, LV2_PORT_PROPS__logarithmic), info.log);
        // The sense is reversed: the port carries the property when the descriptor says that the
        // parameter can't be automated.
        EXPECT_EQ(has(port, LV2_PORT_PROPS__notAutomatic), !info.automatable);

        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        std::map<int, std::string> labels;
        LILV_FOREACH (scale_points, it, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, it);
            const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
            // The cast below drops any fraction, so without this check a point at 1.5 would pass
            // as choice 1.
            EXPECT_EQ(value, std::floor(value));
            labels[static_cast<int>(value)] = text(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        std::map<int, std::string> expected;
        // The value of a choice is its place in the list: three choices expect points at 0, 1 and
        // 2.
        for (size_t k = 0; k < info.choices.size(); ++k) expected[static_cast<int>(k)] = info.choices[k];
        // Comparing whole maps catches missing, extra and misnamed points whatever order lilv
        // lists them in; a parameter without choices expects no points at all.
        EXPECT_EQ(labels, expected);
    }
}

}  // namespace
