// SPDX-License-Identifier: MIT
// The host's reading of Turtle before lilv's, case by case: where a document stops being
// Turtle, which base64Binary values are no base64, and which states name no preset.
#include "host/formats/lv2/turtle_check.h"

#include <gtest/gtest.h>

#include "tests/host/case_name.h"

namespace {

// Feeds small Turtle texts to two checks and compares the returned message with the expected one,
// where an empty message means acceptance. The first check looks for syntax errors and malformed
// base64Binary values; the second also demands a statement that makes something a preset. Both
// suites share one case type and differ in the function they call, so a text can be valid for one
// and refused by the other.
struct TurtleCase {
    const char* name;
    std::string text;
    const char* error;  // empty: none
};

// Names the case in GoogleTest's failure output, in place of the bytes of a struct that holds a
// whole document.
void PrintTo(const TurtleCase& c, std::ostream* os) { *os << c.name; }

std::string chunk(const std::string& base64)
{
    // The triple quotes make a long string, which may hold raw line breaks, as Base64InLines
    // needs. No @prefix line declares xsd:, so the check has to know that prefix by itself.
    return "<urn:s> <urn:chunk> \"\"\"" + base64 + "\"\"\"^^xsd:base64Binary .\n";
}

class TurtleCheck : public testing::TestWithParam<TurtleCase> {};

TEST_P(TurtleCheck, FindsTheFirstError)
{
    EXPECT_EQ(host::turtleError(GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurtleCheck,
    testing::Values(
        TurtleCase{"Whole", "@prefix p: <urn:p#> .\n<urn:s> p:a 1.0 ; p:b [ p:c \"x\" ] .\n", ""},
        TurtleCase{"Empty", "", ""},
        TurtleCase{"CutOffAfterAPredicate", "<urn:s> <urn:p> 1.0 ;\n  <urn:q> ", "line 2, column 10: expected object"},
        TurtleCase{"CutOffInALongString", "<urn:s> <urn:p> \"\"\"TWFu", "line 1, column 24: end of file in long string"},
        TurtleCase{"EmptyBase64", chunk(""), ""},
        TurtleCase{"Base64InLines", chunk("TWFu\nTWE=\n"), ""},
        TurtleCase{"Base64Padded", chunk("TQ=="), ""},
        TurtleCase{"Base64ShortOfAGroup", chunk("TWF"), "a base64Binary value is no base64: \"TWF\""},
        TurtleCase{"Base64PaddedInTheMiddle", chunk("TQ==TWFu"), "a base64Binary value is no base64: \"TQ==TWFu\""},
        TurtleCase{"Base64PaddedThrice", chunk("T==="), "a base64Binary value is no base64: \"T===\""},
        TurtleCase{"Base64OutsideItsAlphabet", chunk("TWF!"), "a base64Binary value is no base64: \"TWF!\""},
        TurtleCase{"Base64ByItsFullType",
                   "<urn:s> <urn:p> \"%%%%\"^^<http://www.w3.org/2001/XMLSchema#base64Binary> .\n",
                   "a base64Binary value is no base64: \"%%%%\""},
        TurtleCase{"ControlCharactersShownAsQuestionMarks", chunk("TW\x1b[2J"), "a base64Binary value is no base64: \"TW?[2J\""},
        TurtleCase{"OtherTypesAreNotBase64", "<urn:s> <urn:p> \"%%%%\"^^xsd:string .\n", ""}),
    host_testing::CaseName());

class StateTurtleCheck : public testing::TestWithParam<TurtleCase> {};

TEST_P(StateTurtleCheck, NeedsAPreset)
{
    // Compares the full message, so the wording and the position are both part of what is tested.
    EXPECT_EQ(host::stateTurtleError(GetParam().text), GetParam().error);
}

// A preset needs the type predicate, written as a, rdf:type or the full URI, with the preset class
// as its object; the same name in a string or under lv2:appliesTo does not count. The prefixes
// pset:, lv2: and rdf: work undeclared. The last text does name a preset, yet its missing object
// is reported: syntax comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateTurtleCheck,
    testing::Values(
        TurtleCase{"PresetByThePrefixesLilvWrites", "<urn:s> a pset:Preset ; lv2:appliesTo <urn:p> .\n", ""},
        TurtleCase{"PresetByFullUris",
                   "<urn:s> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/ext/presets#Preset> .\n", ""},
        TurtleCase{"PresetUnderAPrefixOfItsOwn", "@prefix p: <http://lv2plug.in/ns/ext/presets#> .\n[] rdf:type p:Preset .\n", ""},
        TurtleCase{"NoStatementAtAll", "", "nothing in it is a pset:Preset"},
        TurtleCase{"StatementsButNoPreset", "<r:> lv2:appliesTo <urn:p> ; <urn:q> [] .\n", "nothing in it is a pset:Preset"},
        TurtleCase{"PresetOnlyAsText", "<urn:s> a \"pset:Preset\" .\n", "nothing in it is a pset:Preset"},
        TurtleCase{"PresetUnderAnotherPredicate", "<urn:s> lv2:appliesTo pset:Preset .\n", "nothing in it is a pset:Preset"},
        TurtleCase{"SyntaxErrorFirst", "<urn:s> a pset:Preset ;\n<urn:t> ", "line 2, column 8: expected object"}),
    host_testing::CaseName());

}  // namespace
