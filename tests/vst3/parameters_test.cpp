// SPDX-License-Identifier: MIT
// Parameter texts and values on the controller: the texts that VST 2.x hosts show for the
// same normalized value, of the value asked about and not the current one, the same
// text-to-value rule, and plain values in the parameter's own units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/hollowtide.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;
using testing_support::FakeHost;

// The VST 3 bundle and the VST 2.x library side by side.
class Vst3Parameters : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the plug-in
    // and the effect without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(plugin.valid());
        ASSERT_NE(effect.get(), nullptr);
    }

    // Order matters: plugin is built from module and effect from library, and members are
    // destroyed in reverse, so each instance goes before the library it came from.
    Module module;
    Plugin plugin{module};
    FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect{library, FakeHost::callback};
};

// The VST 2.x display call has no argument for a value and shows the current one, so the value
// must be set first. This changes the effect's parameter and leaves it changed.
std::string vst2Display(testing_support::LoadedEffect& effect, int32_t index, float normalized)
{
    effect->setParameter(effect.get(), index, normalized);
    char text[64] = {};
    effect.dispatch(vst2::effGetParamDisplay, index, 0, text);
    return text;
}

TEST_F(Vst3Parameters, TextOfAValueIsTheVst2TextOfThatValue)
{
    const double values[] = {0.0, 0.1, 1.0 / 3.0, 0.5, 0.71, 1.0};
    for (int32_t i = 0; i < hollowtide::kNumParams; ++i) {
        for (const double value : values) {
            // The current value is another one.
            ASSERT_EQ(plugin.controller->setParamNormalized(static_cast<ParamID>(i), 1.0 - value), kResultOk);
            String128 text = {};
            ASSERT_EQ(plugin.controller->getParamStringByValue(static_cast<ParamID>(i), value, text), kResultOk);
            // VST 2.x parameters are floats, so the value is narrowed before the effect sees it;
            // the text from the controller's double must still match.
            EXPECT_EQ(textOf(text), vst2Display(effect, i, static_cast<float>(value))) << i << " at " << value;
        }
    }
}

TEST_F(Vst3Parameters, TypedTextsGiveTheValuesVst2HostsGet)
{
    // The accepted column holds for both formats. "99" lies above the 6 dB top of the output range
    // and is accepted all the same, while "nan" is refused although common number parsers read it.
    const struct {
        int32_t index;
        const char* text;
        bool accepted;
    } cases[] = {
        {hollowtide::kOutput, "-6", true},        {hollowtide::kOutput, "99", true},
        {hollowtide::kOutput, "loud", false},     {hollowtide::kOutput, "nan", false},
        {hollowtide::kRate, "1/8T", true},        {hollowtide::kRate, "1/3", false},
        {hollowtide::kShape, "Swell", true},      {hollowtide::kPumpOn, "Off", true},
        {hollowtide::kRelease, "250.5", true},    {hollowtide::kSmoothing, "0.5", true},
    };
    for (const auto& each : cases) {
        std::u16string typed = utf16Of(each.text);
        ParamValue value = -1.0;
        const tresult result = plugin.controller->getParamValueByString(static_cast<ParamID>(each.index), typed.data(), value);
        // A nonzero answer means the effect took the text and set its parameter, which is how the
        // getParameter call below can read the converted value.
        const bool vst2Accepted = effect.dispatch(vst2::effString2Parameter, each.index, 0, const_cast<char*>(each.text)) != 0;
        EXPECT_EQ(result == kResultOk, each.accepted) << each.text;
        EXPECT_EQ(vst2Accepted, each.accepted) << each.text;
        if (result == kResultOk) {
            // Exact equality is fair here: widening a float to double loses nothing, so both paths
            // have to arrive at the same float.
            EXPECT_EQ(value, static_cast<double>(effect->getParameter(effect.get(), each.index))) << each.text;
        }
    }
}

TEST_F(Vst3Parameters, PlainValuesInTheParametersUnits)
{
    // Output runs from -24 to 6 dB, so 0.8 gives -24 + 0.8 * 30 = 0. The last two depth rows lie
    // outside 0..1 and must be clamped to the ends, 0 and 100.
    const struct {
        int32_t index;
        double normalized;
        double plain;
    } cases[] = {
        {hollowtide::kOutput, 0.0, -24.0}, {hollowtide::kOutput, 1.0, 6.0},  {hollowtide::kOutput, 0.8, 0.0},
        {hollowtide::kRate, 0.5, 3.0},     {hollowtide::kRate, 1.0, 6.0},    {hollowtide::kPumpOn, 1.0, 1.0},
        {hollowtide::kDepth, 0.25, 25.0},  {hollowtide::kDepth, -3.0, 0.0},  {hollowtide::kDepth, 7.0, 100.0},
    };
    for (const auto& each : cases) {
        const auto id = static_cast<ParamID>(each.index);
        EXPECT_NEAR(plugin.controller->normalizedParamToPlain(id, each.normalized), each.plain, 1e-5) << each.index;
        // Clamped rows cannot make the way back: 7.0 gives 100, and 100 gives 1.0, not 7.0.
        if (each.normalized >= 0.0 && each.normalized <= 1.0) {
            EXPECT_NEAR(plugin.controller->plainParamToNormalized(id, each.plain), each.normalized, 1e-6) << each.index;
        }
    }
    // Values that name nothing leave the controller as it was.
    const double before = plugin.controller->getParamNormalized(hollowtide::kDepth);
    EXPECT_EQ(plugin.controller->setParamNormalized(hollowtide::kDepth, std::numeric_limits<double>::quiet_NaN()),
              kInvalidArgument);
    EXPECT_EQ(plugin.controller->getParamNormalized(hollowtide::kDepth), before);
    // The meter ids 1001 and 1002 are left out because the controller knows them. For an unknown
    // id, reads give a harmless number, 0.0 or something finite, while setting a value or asking
    // for a text must fail.
    for (const ParamID unknown : {23u, 999u, 1003u, 1017u, 0x80000000u, 0xFFFFFFFFu}) {
        String128 text = {};
        EXPECT_NE(plugin.controller->getParamStringByValue(unknown, 0.5, text), kResultOk) << unknown;
        EXPECT_EQ(plugin.controller->setParamNormalized(unknown, 0.5), kInvalidArgument) << unknown;
        EXPECT_EQ(plugin.controller->getParamNormalized(unknown), 0.0) << unknown;
        EXPECT_TRUE(std::isfinite(plugin.controller->normalizedParamToPlain(unknown, 0.5))) << unknown;
    }
    String128 text = {};
    EXPECT_EQ(plugin.controller->getParamStringByValue(hollowtide::kDepth, std::nan(""), text), kInvalidArgument);
    ParamValue value = 0.0;
    // The null text has to be refused before anything reads from it.
    EXPECT_EQ(plugin.controller->getParamValueByString(hollowtide::kDepth, nullptr, value), kInvalidArgument);
}

}  // namespace
