// SPDX-License-Identifier: MIT
#include "framework/param_info.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tests/support/comma_locale.h"

namespace {

using rad::ParamInfo;
using rad::ParamKind;

// Checks how a ParamInfo converts between the normalized 0 to 1 value and the plain value, and how
// it turns plain values into text and back. Small builders make a description of each kind, the
// int, log and skew ones starting from the float one, and tables of cases run through a single
// conversion each. The mapping tables compare floats exactly, so even a reordering of the
// arithmetic can fail them. Log round trips get a small tolerance instead.
ParamInfo floatParam(float min, float max, int32_t decimals = 2)
{
    ParamInfo info;
    info.min = min;
    info.max = max;
    info.decimals = decimals;
    return info;
}

ParamInfo intParam(float min, float max)
{
    ParamInfo info = floatParam(min, max);
    info.kind = ParamKind::Int;
    return info;
}

ParamInfo boolParam()
{
    ParamInfo info;
    info.kind = ParamKind::Bool;
    return info;
}

// Taking the labels by value means the move empties a copy, so kRateLabels can be reused by many
// cases.
ParamInfo choiceParam(std::vector<std::string> labels)
{
    return rad::makeChoiceParam("c", "C", std::move(labels), 0);
}

// The log flag has an effect just for a positive min; with 0 the mapping stays linear, as the
// tests below check.
ParamInfo logParam(float min, float max)
{
    ParamInfo info = floatParam(min, max);
    info.log = true;
    return info;
}

ParamInfo skewParam(float min, float max, float skew)
{
    ParamInfo info = floatParam(min, max);
    info.skew = skew;
    return info;
}

const std::vector<std::string> kRateLabels = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"};

// Serves both directions: toPlain reads normalized and expects plain, toNormalized the reverse. A
// clamped case therefore holds in one direction only.
struct MappingCase {
    const char* what;
    ParamInfo info;
    float normalized;
    float plain;
};

TEST(ParamInfoMapping, ToPlainPerKind)
{
    // The fused multiply-add matters: 0.8f is slightly above 0.8, so a single rounding gives about
    // 3.6e-7, while rounding the product first gives exactly 24 and then 0. Choices scale by the
    // label count minus one: 0.58 of 7 labels is 3.48, which rounds to 3. Log at 0.5 is 0.5 times
    // the square root of 20 / 0.5, about 3.16.
    const MappingCase cases[] = {
        {"float clamps above 1", floatParam(-24, 6), 1.7f, 6.0f},
        {"float clamps below 0", floatParam(-24, 6), -3.0f, -24.0f},
        {"float linear is one multiply-add", floatParam(-24, 6), 0.8f, fmaf(0.8f, 30.0f, -24.0f)},
        {"float with equal bounds gives min", floatParam(5, 5), 0.3f, 5.0f},
        {"float log at 0", logParam(0.5f, 20), 0.0f, 0.5f},
        {"float log at 1", logParam(0.5f, 20), 1.0f, 20.0f},
        {"float log at 0.5", logParam(0.5f, 20), 0.5f, 0.5f * powf(40.0f, 0.5f)},
        {"log with min 0 maps linearly", logParam(0, 20), 0.25f, 5.0f},
        {"skew 2 takes the square root", skewParam(0, 1, 2), 0.25f, 0.5f},
        {"int 2.5 rounds away from zero", intParam(0, 10), 0.25f, 3.0f},
        {"int clamps", intParam(0, 10), 4.0f, 10.0f},
        {"choice 0.5 of 7", choiceParam(kRateLabels), 0.5f, 3.0f},
        {"choice 3.48 rounds down", choiceParam(kRateLabels), 0.58f, 3.0f},
        {"choice at 1 is the last", choiceParam(kRateLabels), 1.0f, 6.0f},
        {"choice with one label", choiceParam({"only"}), 0.9f, 0.0f},
        {"choice with no labels", choiceParam({}), 0.9f, 0.0f},
        {"bool at 0.5", boolParam(), 0.5f, 1.0f},
        {"bool at 0.49", boolParam(), 0.49f, 0.0f},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.info.toPlain(c.normalized), c.plain);
    }
}

TEST(ParamInfoMapping, ToNormalizedPerKind)
{
    // With min above max the same formula still works: 2 maps to (2 - 10) / (0 - 10) = 0.8, and 12
    // lies beyond the min end, so it becomes 0.
    ParamInfo reversed = floatParam(10, 0);
    // Ints and choices keep their fraction in this direction; rounding happens in toPlain, so 2.5
    // is stored as 0.25 and comes back as 3. Equal bounds must give 0 rather than divide by zero.
    // A skew of 2 squares the position, undoing the square root in toPlain.
    const MappingCase cases[] = {
        {"float default of the output range", floatParam(-24, 6), 0.8f, 0.0f},
        {"float clamps into the range", floatParam(-24, 6), 1.0f, 100.0f},
        {"float reversed range", reversed, 0.8f, 2.0f},
        {"float reversed range clamps", reversed, 0.0f, 12.0f},
        {"float with equal bounds", floatParam(5, 5), 0.0f, 5.0f},
        {"skew 2 squares", skewParam(0, 1, 2), 0.25f, 0.5f},
        {"int is not snapped", intParam(0, 10), 0.25f, 2.5f},
        {"choice index 2 of 7", choiceParam(kRateLabels), 2.0f / 6.0f, 2.0f},
        {"choice fraction stays", choiceParam(kRateLabels), 2.5f / 6.0f, 2.5f},
        {"choice clamps", choiceParam(kRateLabels), 1.0f, 9.0f},
        {"choice with one label", choiceParam({"only"}), 0.0f, 0.0f},
        {"bool 0.5", boolParam(), 1.0f, 0.5f},
        {"bool 0.4", boolParam(), 0.0f, 0.4f},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.info.toNormalized(c.plain), c.normalized);
    }
}

TEST(ParamInfoMapping, LogMappingRoundTrips)
{
    const ParamInfo info = logParam(0.5f, 20);
    EXPECT_NEAR(info.toPlain(0.5f), std::sqrt(10.0f), 1e-5f);
    EXPECT_NEAR(info.toNormalized(info.toPlain(0.5f)), 0.5f, 1e-6f);
    // Values outside the range end at 0 and 1 exactly, not at a logarithm that runs past them.
    EXPECT_EQ(info.toNormalized(0.1f), 0.0f);
    EXPECT_EQ(info.toNormalized(30.0f), 1.0f);

    // A logarithmic range cannot start at 0, so this one must match the linear parameter bit for
    // bit.
    const ParamInfo withZeroMin = logParam(0, 20);
    const ParamInfo linear = floatParam(0, 20);
    for (float v : {0.0f, 0.1f, 0.37f, 1.0f}) {
        EXPECT_EQ(withZeroMin.toPlain(v), linear.toPlain(v));
        EXPECT_EQ(withZeroMin.toNormalized(v * 20), linear.toNormalized(v * 20));
    }
}

struct FormatCase {
    const char* what;
    ParamInfo info;
    float plain;
    const char* text;
};

TEST(ParamInfoText, FormatValuePerKind)
{
    // A result that rounds to zero loses its minus sign: -0.04 prints as 0.0. As a float, 0.05 is
    // slightly above 0.05, so -0.05 rounds to -0.1. Ints round halves away from zero and saturate
    // at the int32 limits. Choices round and then clamp, so 7.6 picks the last of the 7 labels,
    // and even infinity must not index past the list.
    const FormatCase cases[] = {
        {"rounds towards zero without a sign", floatParam(-24, 6, 1), -0.04f, "0.0"},
        {"keeps the sign past the halfway point", floatParam(-24, 6, 1), -0.05f, "-0.1"},
        {"negative value", floatParam(-24, 6, 1), -24.0f, "-24.0"},
        {"minus zero", floatParam(-24, 6, 2), -0.0f, "0.00"},
        {"output default as stored", floatParam(-24, 6, 1), fmaf(0.8f, 30.0f, -24.0f), "0.0"},
        {"no decimals", floatParam(0, 100, 0), 75.4f, "75"},
        {"int rounds half away from zero", intParam(-10, 10), -2.5f, "-3"},
        {"int", intParam(0, 10), 3.0f, "3"},
        {"choice label", choiceParam(kRateLabels), 2.0f, "1/4"},
        {"choice clamps high", choiceParam(kRateLabels), 7.6f, "1/4D"},
        {"choice clamps low", choiceParam(kRateLabels), -1.0f, "1/1"},
        {"choice with one label", choiceParam({"only"}), 0.0f, "only"},
        {"choice with no labels", choiceParam({}), 0.0f, ""},
        {"int beyond the int32 range saturates", intParam(-1e10f, 1e10f), 3e9f, "2147483647"},
        {"int below the int32 range saturates", intParam(-1e10f, 1e10f), -3e9f, "-2147483648"},
        {"choice far above the labels", choiceParam(kRateLabels), 1e30f, "1/4D"},
        {"choice far below the labels", choiceParam(kRateLabels), -1e30f, "1/1"},
        {"choice at infinity", choiceParam(kRateLabels), INFINITY, "1/4D"},
        {"bool on", boolParam(), 0.7f, "On"},
        {"bool off", boolParam(), 0.2f, "Off"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.info.formatValue(c.plain), c.text);
    }
}

TEST(ParamInfoText, FormatValueKeepsAtMost63Characters)
{
    ParamInfo info = floatParam(0, 1, 80);
    const std::string text = info.formatValue(0.1f);
    // Eighty decimals would need 82 characters. The text is cut rather than rounded, and it shows
    // the float's real value, which is slightly above 0.1.
    EXPECT_EQ(text.size(), 63u);
    EXPECT_EQ(text.substr(0, 12), "0.1000000014");
}

struct ParseCase {
    const char* what;
    ParamInfo info;
    const char* text;
    bool parses;
    float plain;
};

TEST(ParamInfoText, ParseValuePerKind)
{
    // Bools accept these four spellings or a number; choices need an exact label and do not take
    // an index. Text after a leading number is ignored, and the result may lie outside the range,
    // since clamping is left to the setter. 1e400 overflows even a double and is refused, while
    // 1e39 fits a double and is cut to FLT_MAX.
    const ParseCase cases[] = {
        {"On", boolParam(), "On", true, 1.0f},
        {"on", boolParam(), "on", true, 1.0f},
        {"Off", boolParam(), "Off", true, 0.0f},
        {"off", boolParam(), "off", true, 0.0f},
        {"OFF is no word and no number", boolParam(), "OFF", false, 0.0f},
        {"bool takes a number", boolParam(), "1", true, 1.0f},
        {"label", choiceParam(kRateLabels), "1/4", true, 2.0f},
        {"label 1/8T", choiceParam(kRateLabels), "1/8T", true, 5.0f},
        {"choice takes no number", choiceParam(kRateLabels), "2", false, 0.0f},
        {"labels are case-sensitive", choiceParam({"Hard"}), "hard", false, 0.0f},
        {"choice without labels", choiceParam({}), "", false, 0.0f},
        {"number with a unit", floatParam(-24, 6), "-3.5 dB", true, -3.5f},
        {"leading space and plus", floatParam(-24, 6), "  +2", true, 2.0f},
        {"not clamped here", floatParam(-24, 6), "75", true, 75.0f},
        {"no leading number", floatParam(-24, 6), "dB 3", false, 0.0f},
        {"empty", floatParam(-24, 6), "", false, 0.0f},
        {"infinity", floatParam(-24, 6), "inf", false, 0.0f},
        {"negative infinity", floatParam(-24, 6), "-Infinity", false, 0.0f},
        {"not a number", floatParam(-24, 6), "nan", false, 0.0f},
        {"overflows to infinity", floatParam(-24, 6), "1e400", false, 0.0f},
        {"beyond the float range", floatParam(-24, 6), "1e39", true, FLT_MAX},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no case expects, so a failed parse that still wrote its output would be
        // noticed.
        float plain = -123.0f;
        EXPECT_EQ(c.info.parseValue(c.text, plain), c.parses);
        EXPECT_EQ(plain, c.parses ? c.plain : -123.0f);
    }
    float plain = 0.0f;
    EXPECT_FALSE(floatParam(0, 1).parseValue(nullptr, plain));
}

TEST(ParamInfoText, TextsIgnoreTheProcessLocale)
{
    testing_support::CommaDecimalLocale locale;
    // Without the locale the checks below would pass without testing anything, so its absence is a
    // failure.
    ASSERT_TRUE(locale.active) << "the comma-decimal test locale is not installed";
    const ParamInfo info = floatParam(0, 100, 1);
    EXPECT_EQ(info.formatValue(75.0f), "75.0");
    float plain = 0.0f;
    ASSERT_TRUE(info.parseValue("75.5", plain));
    EXPECT_EQ(plain, 75.5f);
    // The comma ends the number even in this locale, and the rest is skipped like a unit, leaving
    // 75.
    ASSERT_TRUE(info.parseValue("75,5", plain));
    EXPECT_EQ(plain, 75.0f);
}

TEST(ParamInfo, MakeChoiceParamTakesTheLabels)
{
    std::vector<std::string> labels = {"A", "B", "C"};
    const ParamInfo info = rad::makeChoiceParam("shape", "Shape", std::move(labels), 7);
    // The labels are moved out of the caller's vector, not copied.
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(info.kind, ParamKind::Choice);
    EXPECT_EQ(info.id, "shape");
    EXPECT_EQ(info.name, "Shape");
    EXPECT_EQ(info.unit, "");
    EXPECT_EQ(info.min, 0.0f);
    EXPECT_EQ(info.max, 2.0f);
    // The default is stored as given, even though the last valid index is 2.
    EXPECT_EQ(info.defaultValue, 7.0f);
    EXPECT_EQ(info.skew, 1.0f);
    EXPECT_FALSE(info.log);
    EXPECT_EQ(info.decimals, 2);
    EXPECT_TRUE(info.automatable);
    EXPECT_EQ(info.choices, (std::vector<std::string>{"A", "B", "C"}));

    std::vector<std::string> none;
    // An empty list gives a max of 0, not -1, which would turn the range around.
    EXPECT_EQ(rad::makeChoiceParam("e", "E", std::move(none), 0).max, 0.0f);
}

}  // namespace
