// SPDX-License-Identifier: MIT
// "Did you mean ...": which known names a mistyped one is taken to mean, and that a name
// far from all of them is taken to mean none.
#include "host/text/close_names.h"

#include <gtest/gtest.h>

#include "tests/host/case_name.h"

namespace {

// Gives host::closeNames mistyped names and this fixed list, and compares what it suggests with
// what each case expects. The answer comes as indices into the list, which the test turns back
// into names. Order counts, so several suggestions are expected in the order they have here.
const std::vector<std::string> kKnown = {"output", "depth", "rate", "shape", "release", "threshold",
                                         "W1 Threshold", "point_1", "point_2", "limiter"};

struct CloseCase {
    const char* name;
    const char* typed;
    // Empty where no name is near enough to suggest.
    std::vector<std::string> meant;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseNames : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseNames, AreTheNearestOrNone)
{
    const CloseCase& c = GetParam();
    std::vector<std::string> meant;
    // at() throws on an index outside the list instead of reading past it.
    for (const size_t at : host::closeNames(c.typed, kKnown)) meant.push_back(kKnown.at(at));
    EXPECT_EQ(meant, c.meant);
}

// Length decides how much is forgiven: two slips still find "threshold" from "treshhold", but not
// "depth" from "dapht".
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseNames,
    testing::Values(CloseCase{"LetterMissing", "dpth", {"depth"}}, CloseCase{"LettersSwapped", "dpeth", {"depth"}},
                    CloseCase{"LetterWrongInAnyCase", "SHAPR", {"shape"}},
                    CloseCase{"TwoSlipsInALongName", "treshhold", {"threshold"}},
                    CloseCase{"Beginning", "thresh", {"threshold"}},
                    CloseCase{"BeginningOfSeveral", "point", {"point_1", "point_2"}},
                    CloseCase{"TiesAllNamed", "point_3", {"point_1", "point_2"}},
                    CloseCase{"SwapInAShortName", "rtae", {"rate"}},
                    CloseCase{"TwoSlipsInAShortName", "dapht", {}},
                    CloseCase{"FarFromEvery", "volume", {}}, CloseCase{"TooShortToGuess", "xy", {}},
                    CloseCase{"NothingTyped", "", {}}),
    host_testing::CaseName());

}  // namespace
