// SPDX-License-Identifier: MIT
// The command line's strict reading of values, case by case: what each text becomes, or
// the message that refuses it.
#include "host/session/value_reading.h"

#include <gtest/gtest.h>

#include "host/text/failure.h"
#include "tests/host/case_name.h"

namespace {

// Builds parameters of several kinds and checks how typed text is turned into the value handed to
// the plug-in, or which message refuses it. A table of cases covers plain values in refusing mode:
// accepted text must come out in one exact spelling, and refused text must throw a usage failure.
// Two separate tests cover clamping with its warning and normalized values from 0 to 1. Parameters
// are built by small helpers that fill in just the fields a kind needs.
host::Parameter number(const char* id, const char* unit, double min, double max)
{
    host::Parameter parameter;
    parameter.id = id;
    parameter.name = id;
    parameter.unit = unit;
    parameter.kind = "float";
    parameter.min = min;
    parameter.max = max;
    return parameter;
}

// Has an id but no name, so the refusals that say 'rate' must take it from the id. The spelling in
// choices is what the plug-in gets: typed 1/8t becomes 1/8T.
host::Parameter choice()
{
    host::Parameter parameter;
    parameter.id = "rate";
    parameter.kind = "choice";
    parameter.choices = {"1/4", "1/8", "1/8T"};
    return parameter;
}

// Carries no labels of its own; On and Off in the expected results follow from the kind, not from
// choices.
host::Parameter toggle()
{
    host::Parameter parameter;
    parameter.id = "pump_on";
    parameter.kind = "bool";
    parameter.min = 0;
    parameter.max = 1;
    return parameter;
}

// A foreign plug-in's parameter: a name and a unit, no range and no labels.
host::Parameter foreign()
{
    // The id and kind stay at their defaults, so refusals have to fall back on the name, as in
    // "parameter 'Threshold'".
    host::Parameter parameter;
    parameter.name = "Threshold";
    parameter.unit = "dB";
    return parameter;
}

// Changes the unit alone, to try time conversion on a parameter that gives no range to check the
// result against.
host::Parameter foreignIn(const char* unit)
{
    host::Parameter parameter = foreign();
    parameter.unit = unit;
    return parameter;
}

struct ReadCase {
    const char* name;
    host::Parameter parameter;
    const char* text;
    const char* handed;   // what the plug-in is given, or null when refused
    const char* refusal;  // the start of the message, when refused
};

// Prints the case name in failure messages; it must share ReadCase's namespace for GoogleTest to
// find it.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class StrictReading : public testing::TestWithParam<ReadCase> {};

// A case goes one of two ways: with handed set, the returned text must match it exactly; with
// handed null, the call must throw host::Failure. Another exception type is not caught here and
// fails the test through GoogleTest.
TEST_P(StrictReading, GivesThePlugInThePlainTextOrRefuses)
{
    const ReadCase& c = GetParam();
    if (c.handed != nullptr) {
        EXPECT_EQ(host::readPlainValue(c.parameter, c.text, host::OutOfRange::Refuse).text, c.handed);
        return;
    }
    try {
        host::readPlainValue(c.parameter, c.text, host::OutOfRange::Refuse);
        // Reached only when nothing was thrown; without it, a wrongly accepted value would pass
        // unnoticed.
        ADD_FAILURE() << "accepted";
    } catch (const host::Failure& failure) {
        EXPECT_EQ(failure.status, host::kExitUsage);
        // Only the start is compared, cut to the length of refusal, so a case can stop after the
        // quoted text or spell out the range and hints as well. If the message is shorter than
        // that, substr returns all of it and the comparison fails.
        EXPECT_EQ(std::string(failure.what()).substr(0, std::string(c.refusal).size()), c.refusal) << failure.what();
    }
}

const host::Parameter kDepth = number("depth", "%", 0, 100);
const host::Parameter kOutput = number("output", "dB", -24, 6);
// This one is in milliseconds and kHold in seconds, so the cases can convert in both directions.
const host::Parameter kRelease = number("release", "ms", 10, 1000);
const host::Parameter kHold = number("hold", "s", 0, 10);

// Time units convert to the parameter's own before the range is checked: 0.03 s becomes 30 for
// release, 1.1 ms becomes 0.0011 for hold, and 2 s is 2000, above 1000, so it is refused with the
// range in ms but the text as typed. A choice takes labels and no index, while a switch also takes
// 1 and 0. A foreign parameter passes a word such as soft through unchanged, but -6dBx, which
// begins as a number, is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictReading,
    testing::Values(
        ReadCase{"Whole", kDepth, "30", "30", ""},
        ReadCase{"Fraction", kDepth, "12.5", "12.5", ""},
        ReadCase{"LeadingPoint", kDepth, ".5", "0.5", ""},
        ReadCase{"PlusSign", kOutput, "+3", "3", ""},
        ReadCase{"Negative", kOutput, "-6", "-6", ""},
        ReadCase{"Exponent", kDepth, "1e1", "10", ""},
        ReadCase{"UnitWithoutSpace", kDepth, "30%", "30", ""},
        ReadCase{"UnitAfterSpaces", kOutput, "-6  dB", "-6", ""},
        ReadCase{"UnitInAnotherCase", kOutput, "-6 DB", "-6", ""},
        ReadCase{"TrailingSpaces", kDepth, "30  ", "30", ""},
        ReadCase{"RangeEnds", kOutput, "-24", "-24", ""},
        ReadCase{"LetterForADigit", kDepth, "3O", nullptr, "parameter 'depth' does not accept \"3O\"; it accepts a number from 0 to 100 %"},
        ReadCase{"TrailingWord", kDepth, "30abc", nullptr, "parameter 'depth' does not accept \"30abc\""},
        ReadCase{"DecimalComma", kDepth, "1,5", nullptr, "parameter 'depth' does not accept \"1,5\""},
        ReadCase{"AnotherUnit", kOutput, "-6 %", nullptr, "parameter 'output' does not accept \"-6 %\""},
        ReadCase{"Empty", kDepth, "", nullptr, "parameter 'depth' does not accept \"\""},
        ReadCase{"Infinity", kDepth, "inf", nullptr, "parameter 'depth' does not accept \"inf\""},
        ReadCase{"Hexadecimal", kDepth, "0x10", nullptr, "parameter 'depth' does not accept \"0x10\""},
        ReadCase{"Overflow", kDepth, "1e999", nullptr, "parameter 'depth' does not accept \"1e999\""},
        ReadCase{"AboveTheRange", kDepth, "100.5", nullptr, "parameter 'depth' does not accept \"100.5\": its range is 0 to 100 %"},
        ReadCase{"BelowTheRange", kOutput, "-25 dB", nullptr, "parameter 'output' does not accept \"-25 dB\": its range is -24 to 6 dB"},
        ReadCase{"LabelInAnyCase", choice(), "1/8t", "1/8T", ""},
        ReadCase{"NoNumberForALabel", choice(), "1", nullptr, "parameter 'rate' does not accept \"1\"; it accepts one of 1/4, 1/8, 1/8T"},
        ReadCase{"SwitchLabel", toggle(), "OFF", "Off", ""},
        ReadCase{"SwitchNumber", toggle(), "1", "On", ""},
        ReadCase{"SwitchHalfway", toggle(), "0.5", nullptr, "parameter 'pump_on' does not accept \"0.5\"; it accepts On or Off"},
        ReadCase{"SwitchYes", toggle(), "Yes", "On", ""},
        ReadCase{"SwitchTrue", toggle(), "true", "On", ""},
        ReadCase{"SwitchNo", toggle(), "NO", "Off", ""},
        ReadCase{"SwitchFalse", toggle(), "False", "Off", ""},
        ReadCase{"SwitchOtherWord", toggle(), "enabled", nullptr,
                 "parameter 'pump_on' does not accept \"enabled\"; it accepts On or Off (or yes/no, true/false, 1/0)"},
        ReadCase{"SecondsForMilliseconds", kRelease, "0.03s", "30", ""},
        ReadCase{"SecondsWithAnExponent", kRelease, "+3e-2 s", "30", ""},
        ReadCase{"SecondsAfterASpace", kRelease, "0.25 S", "250", ""},
        ReadCase{"MillisecondsAsThemselves", kRelease, "300ms", "300", ""},
        ReadCase{"MillisecondsForSeconds", kHold, "1.1 ms", "0.0011", ""},
        ReadCase{"SecondsOutsideTheRange", kRelease, "2s", nullptr,
                 "parameter 'release' does not accept \"2s\": its range is 10 to 1000 ms"},
        ReadCase{"AnotherWordForSeconds", kRelease, "0.3 sec", nullptr, "parameter 'release' does not accept \"0.3 sec\""},
        ReadCase{"NoTimeUnitForPercent", kDepth, "30 s", nullptr, "parameter 'depth' does not accept \"30 s\""},
        ReadCase{"ForeignTimeInTheOtherUnit", foreignIn("ms"), "0.5s", "500", ""},
        ReadCase{"ForeignNumberWithItsUnit", foreign(), "-6 dB", "-6", ""},
        ReadCase{"ForeignWord", foreign(), "soft", "soft", ""},
        ReadCase{"ForeignTypo", foreign(), "-6dBx", nullptr, "parameter 'Threshold' does not accept \"-6dBx\"; it accepts a number in dB"}),
    host_testing::CaseName());

TEST(StrictReading, ClampsWithAWarningWhenAsked)
{
    // Clamping still reads the unit first: 130 % is 130, cut to the maximum 100. The text for the
    // plug-in has no unit, whereas the warning quotes what was typed.
    const host::ReadValue read = host::readPlainValue(kDepth, "130 %", host::OutOfRange::Clamp);
    EXPECT_EQ(read.text, "100");
    EXPECT_EQ(read.warning, "parameter 'depth': \"130 %\" is outside 0 to 100 %; set to 100");
    // A value within the range leaves the warning empty even in clamping mode, so callers can tell
    // whether anything was changed.
    EXPECT_EQ(host::readPlainValue(kDepth, "40", host::OutOfRange::Clamp).warning, "");
}

TEST(StrictReading, HostValuesLieFromZeroToOne)
{
    std::string warning;
    // The result stays on the 0 to 1 scale and is not mapped to depth's 0 to 100. 0.25 is exact in
    // binary, so comparing floats for equality is sound here.
    EXPECT_EQ(host::readNormalizedValue(kDepth, "0.25", host::OutOfRange::Refuse, warning), 0.25f);
    EXPECT_EQ(host::readNormalizedValue(kDepth, "-1", host::OutOfRange::Clamp, warning), 0.0f);
    // The warning comes back through the reference argument, and its limits are 0 to 1 without
    // depth's percent sign.
    EXPECT_EQ(warning, "parameter 'depth': \"-1\" is outside 0 to 1; set to 0");
    EXPECT_THROW(host::readNormalizedValue(kDepth, "1.01", host::OutOfRange::Refuse, warning), host::Failure);
    // 0.5 lies within the range, so it is the unit that is refused: normalized values have none,
    // though plain reading accepts % for this same parameter.
    EXPECT_THROW(host::readNormalizedValue(kDepth, "0.5 %", host::OutOfRange::Refuse, warning), host::Failure);
}

}  // namespace
