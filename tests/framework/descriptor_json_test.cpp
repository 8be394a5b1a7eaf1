// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/plugin.h"
#include "tests/support/comma_locale.h"

namespace {

// Request types for toolRequest. The first hands back a text pointer through its argument and
// returns the length; the other two read or write a plain buffer and return the number of
// parameters handled.
constexpr int32_t kDescribe = 1;
constexpr int32_t kSetAllPlain = 2;
constexpr int32_t kGetAllPlain = 3;

// Every kind, texts that need escaping, numbers that need all nine digits or an exponent.
class ToolPlugin : public rad::Plugin {
public:
    ToolPlugin()
    {
        name = "Tab\tQuote\"Back\\slash";
        vendor = "V\x01\n\x7F\xC3\xA9";
        // The largest unsigned value must print as 4294967295, not as -1, while the version next
        // to it is signed and keeps its minus.
        uniqueId = 0xFFFFFFFFu;
        version = -3;
        isInstrument = true;
        numInputs = 0;
        numOutputs = 8;

        rad::ParamInfo level;
        level.id = "level";
        level.name = "Level";
        level.unit = "dB";
        level.min = -60.0f;
        // 0.1 has no exact float; nine digits show it as 0.100000001, which is enough to read the
        // same float back.
        level.max = 0.1f;
        level.defaultValue = -6.0f;
        level.skew = 0.5f;
        level.decimals = 1;
        addParameter(level);

        // No range is given here: the expected text has max 1, the index of the last of the two
        // choices.
        addParameter(rad::makeChoiceParam("pick", "Pick", {"A", "B"}, 1));

        rad::ParamInfo count;
        count.kind = rad::ParamKind::Int;
        count.id = "count";
        count.name = "Count";
        count.unit = "st\x1F";
        count.min = 1.0f;
        count.max = 16.0f;
        count.defaultValue = 4.0f;
        count.decimals = 0;
        addParameter(count);

        rad::ParamInfo on;
        on.kind = rad::ParamKind::Bool;
        on.id = "on";
        on.name = "On";
        on.defaultValue = 1.0f;
        addParameter(on);

        rad::ParamInfo odd;
        // A kind outside the enumeration must still give valid text; it is written as "float".
        odd.kind = static_cast<rad::ParamKind>(7);
        odd.id = "odd";
        // Both ends of this range need an exponent: 1.00000001e-07 and 1e+10. The default stays 0,
        // below the minimum, and is written as it stands.
        odd.min = 1e-7f;
        odd.max = 1e10f;
        odd.log = true;
        addParameter(odd);

        // The second program holds no values and must give an empty list, not the parameters'
        // defaults.
        programs = {{"First", {-6.0f, 1.0f, 4.0f, 1.0f, 0.1f}}, {"Empty", {}}};
        // None of these indices is written by name; the expected text has only "mpe":true to show
        // for them.
        mpeEnabledParam = mpeZoneParam = mpeMemberChannelsParam = mpePitchBendRangeParam = 3;
        lockParam1 = lockParam2 = 3;
    }

    void process(rad::ProcessContext&) override {}
    // Keeps index and plain value in call order, so a test can tell how many parameters were set
    // and what they were told.
    void parameterChanged(int32_t index, float plain) override { changes.emplace_back(index, plain); }

    std::vector<std::pair<int32_t, float>> changes;
};

class EmptyPlugin : public rad::Plugin {
public:
    void process(rad::ProcessContext&) override {}
};

// The text belongs to the plugin and is replaced by the next request, so a copy is returned. The
// length leaves out the terminating zero. A failed EXPECT does not return, hence the separate null
// check before strlen.
std::string describe(rad::Plugin& plugin)
{
    const char* text = nullptr;
    const int32_t length = plugin.toolRequest(kDescribe, &text);
    EXPECT_EQ(text, plugin.descriptorText.c_str());
    if (text == nullptr) return std::string();
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text));
    return std::string(text, static_cast<size_t>(length));
}

// The request is given no buffer size, so the vector must have room for every parameter before the
// call.
std::vector<float> allPlain(rad::Plugin& plugin)
{
    std::vector<float> values(static_cast<size_t>(plugin.numParameters()));
    EXPECT_EQ(plugin.toolRequest(kGetAllPlain, values.data()), plugin.numParameters());
    return values;
}

const std::string kToolPluginJson =
    R"({"sdkTools":1,"name":"Tab\u0009Quote\"Back\\slash","vendor":"V\u0001\u000a)"
    "\x7F\xC3\xA9"
    R"(","uniqueId":4294967295,"version":-3,"isInstrument":true,"mpe":true,"numInputs":0,"numOutputs":8,)"
    R"("params":[{"index":0,"id":"level","name":"Level","unit":"dB","kind":"float","min":-60,)"
    R"("max":0.100000001,"default":-6,"skew":0.5,"log":false,"decimals":1,"choices":[]},)"
    R"({"index":1,"id":"pick","name":"Pick","unit":"","kind":"choice","min":0,"max":1,"default":1,"skew":1,)"
    R"("log":false,"decimals":2,"choices":["A","B"]},)"
    R"({"index":2,"id":"count","name":"Count","unit":"st\u001f","kind":"int","min":1,"max":16,"default":4,)"
    R"("skew":1,"log":false,"decimals":0,"choices":[]},)"
    R"({"index":3,"id":"on","name":"On","unit":"","kind":"bool","min":0,"max":1,"default":1,"skew":1,)"
    R"("log":false,"decimals":2,"choices":[]},)"
    R"({"index":4,"id":"odd","name":"","unit":"","kind":"float","min":1.00000001e-07,"max":1e+10,"default":0,)"
    R"("skew":1,"log":true,"decimals":2,"choices":[]}],)"
    R"("programs":[{"name":"First","values":[-6,1,4,1,0.100000001]},{"name":"Empty","values":[]}]})";

TEST(DescriptorJson, WritesEveryFieldEscapedAndInOrder)
{
    ToolPlugin plugin;
    EXPECT_EQ(describe(plugin), kToolPluginJson);
    // Equal text the second time means the request starts afresh and does not append to the stored
    // descriptor.
    EXPECT_EQ(describe(plugin), kToolPluginJson) << "a second request rebuilds the same text";
}

TEST(DescriptorJson, NumbersReadLikeCFormattingWhateverTheLocale)
{
    // These sit on both sides of the switch to an exponent. 123456789 is stored as 123456792 and
    // printed in full; 1234567890 has ten digits and becomes 1.23456794e+09. Negative zero keeps
    // its sign as "-0".
    const std::vector<float> values = {0.1f, 100.0f, -0.0f, 1e-5f, 123456789.0f, 1234567890.0f,
                                       std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                       1.0f / 3.0f, -2.5e-10f, 65536.0f * 65536.0f};
    std::string expected = R"("values":[)";
    for (size_t i = 0; i < values.size(); ++i) {
        char text[32];
        // snprintf follows the C locale in force, so the expected text has to be built before the
        // comma locale is set below.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(values[i]));
        expected += (i == 0 ? "" : ",") + std::string(text);
    }
    // Closes the values, the program, the program list and the whole object, which makes the
    // expected text the exact end of the JSON.
    expected += "]}]}";

    ToolPlugin plugin;
    // Eleven values for five parameters: a program's list is written at its own length.
    plugin.programs = {{"p", values}};
    const std::string json = describe(plugin);
    ASSERT_GE(json.size(), expected.size());
    EXPECT_EQ(json.substr(json.size() - expected.size()), expected);

    testing_support::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    ASSERT_STREQ(text, "0,5") << "the locale must be one that would break the JSON";
    EXPECT_EQ(describe(plugin), json);
    ToolPlugin unchanged;
    EXPECT_EQ(describe(unchanged), kToolPluginJson);
}

TEST(DescriptorJson, HollowTideDescribesItsTwentyThreeParameters)
{
    HOLLOWTIDE effect;
    const std::string json = describe(effect);
    // The text up to the first parameter is compared as a prefix, so the order of the leading
    // fields is checked along with their values.
    const std::string head =
        R"({"sdkTools":1,"name":"HOLLOW TIDE","vendor":"Lorvane","uniqueId":1282814292,"version":1100,)"
        R"("isInstrument":false,"mpe":false,"numInputs":2,"numOutputs":2,"params":[{"index":0,"id":"output",)";
    EXPECT_EQ(json.substr(0, head.size()), head);
    const std::string tail = R"(],"programs":[]})";
    ASSERT_GT(json.size(), tail.size());
    EXPECT_EQ(json.substr(json.size() - tail.size()), tail);

    // Each fragment starts with the comma before its object, and the last one ends with the
    // bracket that closes the list, so point_8 must be the final parameter.
    const std::vector<std::string> fragments = {
        R"(,{"index":1,"id":"depth","name":"Depth","unit":"%","kind":"float","min":0,"max":100,"default":75,)"
        R"("skew":1,"log":false,"decimals":1,"choices":[]})",
        R"(,{"index":2,"id":"rate","name":"Rate","unit":"","kind":"choice","min":0,"max":6,"default":2,"skew":1,)"
        R"("log":false,"decimals":2,"choices":["1/1","1/2","1/4","1/8","1/16","1/8T","1/4D"]})",
        R"(,{"index":7,"id":"smoothing","name":"Smooth","unit":"ms","kind":"float","min":0.5,"max":20,)"
        R"("default":2,"skew":1,"log":true,"decimals":1,"choices":[]})",
        R"(,{"index":22,"id":"point_8","name":"Point 8","unit":"%","kind":"float","min":0,"max":100,)"
        R"("default":100,"skew":1,"log":false,"decimals":1,"choices":[]}])",
    };
    for (const std::string& fragment : fragments) EXPECT_NE(json.find(fragment), std::string::npos) << fragment;
    size_t objects = 0;
    // Searching on from at + 1 keeps a match from being found twice. The character before each
    // object is compared too: "[" for the first and "," for the rest, with indices rising from 0
    // without a gap.
    for (size_t at = json.find(R"({"index":)"); at != std::string::npos; at = json.find(R"({"index":)", at + 1)) {
        const std::string opener = objects == 0 ? R"([{"index":0,)" : R"(,{"index":)" + std::to_string(objects) + ",";
        EXPECT_EQ(json.compare(at - 1, opener.size(), opener), 0) << "object " << objects;
        ++objects;
    }
    EXPECT_EQ(objects, 23u);
}

TEST(ToolRequests, SetAllPlainAppliesEveryValueOrNone)
{
    // The plugin has five parameters; one too few, one too many and a negative count must all be
    // refused as a whole.
    for (const int32_t count : {4, 6, -1}) {
        SCOPED_TRACE(count);
        ToolPlugin plugin;
        const std::vector<float> before = allPlain(plugin);
        // One slot for the count and six for values, so even the request that claims six stays
        // inside the buffer.
        std::vector<float> request(7, 0.0f);
        // The count is an integer in the first four bytes, so its bits are copied; assigning it
        // would store a float.
        std::memcpy(request.data(), &count, sizeof count);
        EXPECT_EQ(plugin.toolRequest(kSetAllPlain, request.data()), 0);
        EXPECT_EQ(allPlain(plugin), before);
        EXPECT_TRUE(plugin.changes.empty());
        EXPECT_FALSE(plugin.resetPending.load());
    }

    ToolPlugin plugin;
    // Each value tests one conversion: 10 is clamped to 0.1, 5 to the last choice 1, 7.6 is
    // rounded to 8, 0.3 turns the switch off, and 0.25 passes through the logarithmic range.
    const std::vector<float> values = {10.0f, 5.0f, 7.6f, 0.3f, 0.25f};
    // Offset by one byte: a tool's buffer need not be aligned.
    std::vector<uint8_t> request(1 + sizeof(int32_t) + sizeof(float) * values.size());
    const int32_t count = 5;
    std::memcpy(request.data() + 1, &count, sizeof count);
    std::memcpy(request.data() + 1 + sizeof count, values.data(), sizeof(float) * values.size());
    EXPECT_EQ(plugin.toolRequest(kSetAllPlain, request.data() + 1), 5);
    EXPECT_TRUE(plugin.resetPending.load());

    std::vector<uint8_t> answer(1 + sizeof(float) * values.size());
    EXPECT_EQ(plugin.toolRequest(kGetAllPlain, answer.data() + 1), 5);
    std::vector<float> read(values.size());
    std::memcpy(read.data(), answer.data() + 1, sizeof(float) * read.size());
    std::vector<float> expected;
    // The plugin stores normalized values, so what it reads back has been through both
    // conversions. The expectation takes the same path to be equal bit for bit.
    for (size_t i = 0; i < values.size(); ++i) expected.push_back(plugin.params[i].toPlain(plugin.params[i].toNormalized(values[i])));
    EXPECT_EQ(read, expected);
    EXPECT_NEAR(expected[0], 0.1f, 1e-5f) << "clamped to the range";
    EXPECT_EQ(expected[1], 1.0f);
    EXPECT_EQ(expected[2], 8.0f);
    EXPECT_EQ(expected[3], 0.0f);
    ASSERT_EQ(plugin.changes.size(), 5u);
    // One notice per parameter, in index order, carrying the converted value and not the one
    // requested.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(plugin.changes[static_cast<size_t>(i)], std::make_pair(i, expected[static_cast<size_t>(i)]));
    }
}

TEST(ToolRequests, NaNInABulkSetLeavesThatParameterAlone)
{
    ToolPlugin plugin;
    const float before = plugin.getParameterNormalized(2);
    // A four-byte count followed by four-byte floats has no padding, so the struct has the layout
    // of the request: count first, then the values.
    struct {
        int32_t count = 5;
        float values[5] = {-60.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f};
    } request;
    // The answer is still the full count of 5, although the NaN is skipped and just four changes
    // are reported; the answer does not tell how many values were taken.
    EXPECT_EQ(plugin.toolRequest(kSetAllPlain, &request), 5);
    EXPECT_EQ(plugin.getParameterNormalized(2), before);
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.0f);
    EXPECT_EQ(plugin.changes.size(), 4u);
}

TEST(ToolRequests, UnknownTypesAndNullPointersAnswerZero)
{
    ToolPlugin plugin;
    std::vector<float> buffer(8, 1.0f);
    for (const int32_t type : {0, 4, -1}) EXPECT_EQ(plugin.toolRequest(type, buffer.data()), 0) << type;
    // With a null pointer even the known types must do nothing, down to leaving the descriptor
    // text unbuilt.
    for (const int32_t type : {kDescribe, kSetAllPlain, kGetAllPlain}) EXPECT_EQ(plugin.toolRequest(type, nullptr), 0) << type;
    EXPECT_EQ(buffer, std::vector<float>(8, 1.0f));
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_FALSE(plugin.resetPending.load());
    EXPECT_TRUE(plugin.descriptorText.empty());
}

TEST(ToolRequests, PluginWithoutParametersStillRequestsTheReset)
{
    EmptyPlugin plugin;
    int32_t count = 0;
    // Zero is also the answer to a refused request. Here the count matches the plugin's zero
    // parameters, and the pending reset is what shows that it was accepted.
    EXPECT_EQ(plugin.toolRequest(kSetAllPlain, &count), 0);
    EXPECT_TRUE(plugin.resetPending.load());
    // A real address, because a null pointer would give zero for a different reason.
    float none = 0.0f;
    EXPECT_EQ(plugin.toolRequest(kGetAllPlain, &none), 0);
    EXPECT_EQ(describe(plugin),
              R"({"sdkTools":1,"name":"","vendor":"","uniqueId":0,"version":0,"isInstrument":false,"mpe":false,)"
              R"("numInputs":2,"numOutputs":2,"params":[],"programs":[]})");
}

}  // namespace
