// SPDX-License-Identifier: MIT
#include "framework/plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/support/kinds_plugin.h"

namespace {

// The four kinds and a percentage; may show its own display text for one parameter.
class RecordingPlugin : public testing_support::KindsPlugin {
public:
    // The base class has added parameters 0 to 3, so this one gets index 4.
    RecordingPlugin()
    {
        rad::ParamInfo amount;
        amount.id = "amount";
        amount.max = 100.0f;
        amount.defaultValue = 50.0f;
        addParameter(amount);
    }

    // Returning true claims the text even when it is empty; returning false leaves the display to
    // the parameter's own formatting.
    bool formatParameterValue(int32_t index, std::string& text, float plain) override
    {
        if (index != ownTextIndex) return false;
        text = plain > 0.0f ? "loud" : "";
        return true;
    }

    // -1 matches no parameter, so the custom text is off until a test picks an index.
    int32_t ownTextIndex = -1;
};

TEST(Plugin, ParametersStartAtTheirNormalizedDefaults)
{
    RecordingPlugin plugin;
    ASSERT_EQ(plugin.numParameters(), 5);
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.8f);
    // The stored 0.8f is not exactly 24/30, so mapping it back leaves about 3.6e-7 instead of 0.
    EXPECT_NEAR(plugin.getParameterPlain(0), 0.0f, 1e-6f);
    EXPECT_EQ(plugin.getParameterNormalized(3), 0.5f);
    EXPECT_EQ(plugin.getParameterNormalized(4), 0.5f);
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_FALSE(plugin.resetPending.load());
}

TEST(Plugin, SetNormalizedClampsAndChecksTheIndex)
{
    RecordingPlugin plugin;
    plugin.setParameterNormalized(4, 1.5f);
    EXPECT_EQ(plugin.getParameterNormalized(4), 1.0f);
    plugin.setParameterNormalized(4, -0.25f);
    EXPECT_EQ(plugin.getParameterNormalized(4), 0.0f);
    // The callback gets the clamped value in plain units: 1.5 becomes 1, which is 100 here.
    EXPECT_EQ(plugin.changes, (std::vector<std::pair<int32_t, float>>{{4, 100.0f}, {4, 0.0f}}));

    plugin.changes.clear();
    plugin.setParameterNormalized(-1, 0.5f);
    plugin.setParameterNormalized(5, 0.5f);
    plugin.setParameterPlain(-1, 0.5f);
    plugin.setParameterPlain(5, 0.5f);
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_EQ(plugin.getParameterNormalized(-1), 0.0f);
    EXPECT_EQ(plugin.getParameterNormalized(5), 0.0f);
}

TEST(Plugin, NotANumberIsIgnoredByBothSetters)
{
    RecordingPlugin plugin;
    // A NaN compares false with both bounds and could slip through a plain clamp, so both setters
    // are tried on parameters of each kind.
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        const float before = plugin.getParameterNormalized(index);
        plugin.setParameterNormalized(index, NAN);
        plugin.setParameterPlain(index, NAN);
        EXPECT_EQ(plugin.getParameterNormalized(index), before) << index;
    }
    EXPECT_TRUE(plugin.changes.empty());
}

TEST(Plugin, SetPlainReportsTheSnappedValue)
{
    RecordingPlugin plugin;
    plugin.setParameterPlain(1, 3.4f);
    // The stored position keeps 3.4 as 0.34, while the callback below reports the snapped 3.
    EXPECT_FLOAT_EQ(plugin.getParameterNormalized(1), 0.34f);
    plugin.setParameterPlain(2, 0.7f);
    plugin.setParameterPlain(3, 1.6f);
    plugin.setParameterPlain(0, 100.0f);
    EXPECT_EQ(plugin.changes,
              (std::vector<std::pair<int32_t, float>>{{1, 3.0f}, {2, 1.0f}, {3, 2.0f}, {0, 6.0f}}));
    EXPECT_EQ(plugin.getParameterNormalized(0), 1.0f);
}

TEST(Plugin, TextEntry)
{
    RecordingPlugin plugin;
    EXPECT_TRUE(plugin.setParameterFromText(2, "Off"));
    EXPECT_EQ(plugin.getParameterNormalized(2), 0.0f);
    EXPECT_TRUE(plugin.setParameterFromText(2, "On"));
    EXPECT_EQ(plugin.getParameterNormalized(2), 1.0f);
    EXPECT_TRUE(plugin.setParameterFromText(3, "C"));
    EXPECT_EQ(plugin.getParameterNormalized(3), 1.0f);

    // From here on the log must stay empty: text that does not parse neither changes a value nor
    // triggers the callback.
    plugin.changes.clear();
    EXPECT_FALSE(plugin.setParameterFromText(3, "D"));
    EXPECT_FALSE(plugin.setParameterFromText(0, "loud"));
    EXPECT_FALSE(plugin.setParameterFromText(0, "nan"));
    EXPECT_FALSE(plugin.setParameterFromText(0, nullptr));
    EXPECT_FALSE(plugin.setParameterFromText(-1, "1"));
    EXPECT_FALSE(plugin.setParameterFromText(5, "1"));
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_EQ(plugin.getParameterNormalized(3), 1.0f);
}

TEST(Plugin, DisplayTextPrefersTheEffectsOwn)
{
    RecordingPlugin plugin;
    EXPECT_EQ(plugin.parameterDisplayText(0), "0.00");
    EXPECT_EQ(plugin.parameterDisplayText(3), "B");
    plugin.ownTextIndex = 0;
    plugin.setParameterPlain(0, -3.0f);
    // An empty text of the effect's own is shown as it is, without falling back to -3.00.
    EXPECT_EQ(plugin.parameterDisplayText(0), "");
    plugin.setParameterPlain(0, 3.0f);
    EXPECT_EQ(plugin.parameterDisplayText(0), "loud");
}

class ProgramPlugin : public RecordingPlugin {
public:
    ProgramPlugin()
    {
        // Programs hold plain values in parameter order. This one covers three of the five
        // parameters, and the next has one value too many.
        programs.push_back({"short", {-12.0f, 7.0f, 0.0f}});
        programs.push_back({"full", {6.0f, 10.0f, 1.0f, 2.0f, 25.0f, 99.0f}});
    }
};

TEST(Plugin, SetProgramAppliesPlainValuesAndRequestsOneReset)
{
    ProgramPlugin plugin;
    plugin.setProgram(0);
    EXPECT_EQ(plugin.currentProgram, 0);
    // -12 in the range -24 to 6 is 12 / 30 = 0.4.
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.4f);
    EXPECT_FLOAT_EQ(plugin.getParameterNormalized(1), 0.7f);
    EXPECT_EQ(plugin.getParameterNormalized(2), 0.0f);
    // Parameters 3 and 4 have no value in this program and keep what they had.
    EXPECT_EQ(plugin.getParameterNormalized(3), 0.5f);
    EXPECT_EQ(plugin.getParameterNormalized(4), 0.5f);
    EXPECT_EQ(plugin.changes, (std::vector<std::pair<int32_t, float>>{{0, -12.0f}, {1, 7.0f}, {2, 0.0f}}));
    EXPECT_TRUE(plugin.resetPending.load());

    plugin.setProgram(1);
    EXPECT_EQ(plugin.currentProgram, 1);
    EXPECT_EQ(plugin.getParameterNormalized(4), 0.25f);
    // Three changes from the first program and five from the second; the sixth value, 99, has no
    // parameter and is skipped.
    EXPECT_EQ(plugin.changes.size(), 8u);
}

TEST(Plugin, SetProgramIgnoresBadIndicesAndPluginsWithoutPrograms)
{
    ProgramPlugin plugin;
    plugin.setProgram(-1);
    plugin.setProgram(2);
    // The program was 0 to begin with, so the missing reset and callbacks are what show that both
    // calls were ignored.
    EXPECT_EQ(plugin.currentProgram, 0);
    EXPECT_FALSE(plugin.resetPending.load());
    EXPECT_TRUE(plugin.changes.empty());

    RecordingPlugin withoutPrograms;
    withoutPrograms.setProgram(0);
    EXPECT_FALSE(withoutPrograms.resetPending.load());
    EXPECT_TRUE(withoutPrograms.changes.empty());
}

// Parameters 1 and 2 switch the lock groups; 0, 3 and 4 belong to groups 1, 2 and 1.
class LockingPlugin : public RecordingPlugin {
public:
    LockingPlugin()
    {
        // All four MPE roles share parameter 2, which is enough for the lock groups to count.
        mpeEnabledParam = 2;
        mpeZoneParam = 2;
        mpeMemberChannelsParam = 2;
        mpePitchBendRangeParam = 2;
        lockParam1 = 1;
        lockParam2 = 2;
        // One entry per parameter; 0 means no group, so the lock switches themselves still follow
        // a program.
        paramLockGroups = {1, 0, 0, 2, 1};
        // Each value is its parameter's maximum, so whatever the program sets reads as 1.0
        // normalized.
        programs.push_back({"p", {6.0f, 10.0f, 1.0f, 2.0f, 100.0f}});
    }
};

TEST(Plugin, LockGroupsKeepTheirValuesAcrossProgramChanges)
{
    struct Case {
        const char* what;
        float lock1;
        float lock2;
        bool keeps0, keeps3, keeps4;
    };
    const Case cases[] = {
        {"no lock active", 0.0f, 0.0f, false, false, false},
        {"group 1 locked", 1.0f, 0.0f, true, false, true},
        {"group 2 locked", 0.0f, 1.0f, false, true, false},
        {"both locked", 1.0f, 1.0f, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockingPlugin plugin;
        plugin.setParameterPlain(1, c.lock1);
        plugin.setParameterPlain(2, c.lock2);
        // The starting values are 0.8, 0.5 and 0.5, so a kept value cannot be mistaken for the
        // program's 1.0.
        const float before0 = plugin.getParameterNormalized(0);
        const float before3 = plugin.getParameterNormalized(3);
        const float before4 = plugin.getParameterNormalized(4);
        // The program also turns on both lock switches, and they come before parameters 3 and 4.
        // The locks must therefore be read before the first value is applied, or the case with no
        // active lock would wrongly keep those two.
        plugin.setProgram(0);
        EXPECT_EQ(plugin.getParameterNormalized(0), c.keeps0 ? before0 : 1.0f);
        EXPECT_EQ(plugin.getParameterNormalized(3), c.keeps3 ? before3 : 1.0f);
        EXPECT_EQ(plugin.getParameterNormalized(4), c.keeps4 ? before4 : 1.0f);
        EXPECT_EQ(plugin.getParameterNormalized(1), 1.0f);
        // A reset is requested even if locks held some values back.
        EXPECT_TRUE(plugin.resetPending.load());
    }
}

TEST(Plugin, LockGroupsNeedMpe)
{
    LockingPlugin plugin;
    // With the enabled role unset, both switches are on but protect nothing, so all five
    // parameters take the program's values.
    plugin.mpeEnabledParam = -1;
    plugin.setParameterPlain(1, 1.0f);
    plugin.setParameterPlain(2, 1.0f);
    plugin.setProgram(0);
    for (int32_t index = 0; index < plugin.numParameters(); ++index) {
        EXPECT_EQ(plugin.getParameterNormalized(index), 1.0f) << index;
    }
}

TEST(Plugin, ALockIndexOutsideTheTableCountsAsOff)
{
    LockingPlugin plugin;
    plugin.lockParam1 = 99;
    plugin.lockParam2 = -7;
    // Parameter 2 is on but no longer serves as a lock, so parameter 3 in group 2 is overwritten
    // below.
    plugin.setParameterPlain(2, 1.0f);
    EXPECT_EQ(plugin.activeLockBits(), 0);
    plugin.setProgram(0);
    EXPECT_EQ(plugin.getParameterNormalized(3), 1.0f);
}

}  // namespace
