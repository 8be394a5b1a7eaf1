// SPDX-License-Identifier: MIT
#include "framework/mpe_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/plugin.h"
#include "tests/support/fake_host.h"

namespace {

using testing_support::FakeHost;

// Exercises mpeRequest, through which a host reads MPE settings from a plugin's ordinary
// parameters (type 1) or writes them back (type 2). MpePlugin points the MPE roles at its own
// parameters and logs parameterChanged, while FakeHost logs the calls that reach the host. Most
// tests settle the parameters, prepare a record full of junk bytes, send a request and then
// compare the record, the parameters and both logs. An accepted request returns 1; a refused one
// returns 0 and must leave everything as it was.
constexpr int32_t kRead = 1;
constexpr int32_t kWrite = 2;

// These values are used as parameter indices, so their order must match the order of the
// addParameter calls in MpePlugin's constructor.
enum MpeIndex : int32_t { kOn, kZone, kMembers, kBend, kLock1, kLock2, kCutoff };

rad::ParamInfo intParam(const char* id, float min, float max, float defaultValue)
{
    rad::ParamInfo info;
    info.kind = rad::ParamKind::Int;
    info.id = id;
    info.min = min;
    info.max = max;
    info.defaultValue = defaultValue;
    return info;
}

rad::ParamInfo boolParam(const char* id)
{
    rad::ParamInfo info;
    info.kind = rad::ParamKind::Bool;
    info.id = id;
    return info;
}

// Names its first four parameters as the MPE settings and connects to a host.
class MpePlugin : public rad::Plugin {
public:
    MpePlugin()
    {
        addParameter(boolParam("mpe_on"));
        addParameter(intParam("mpe_zone", 0.0f, 1.0f, 0.0f));
        addParameter(intParam("mpe_members", 0.0f, 15.0f, 15.0f));
        addParameter(intParam("mpe_bend", 0.0f, 96.0f, 48.0f));
        addParameter(boolParam("lock_1"));
        addParameter(boolParam("lock_2"));
        rad::ParamInfo cutoff;
        cutoff.id = "cutoff";
        addParameter(cutoff);
        mpeEnabledParam = kOn;
        mpeZoneParam = kZone;
        mpeMemberChannelsParam = kMembers;
        mpePitchBendRangeParam = kBend;
        lockParam1 = kLock1;
        lockParam2 = kLock2;
    }

    void process(rad::ProcessContext&) override {}
    // Logs the plain value in call order, so tests can check which parameters a request touched
    // and in what sequence.
    void parameterChanged(int32_t index, float plain) override { changes.emplace_back(index, plain); }

    void settle(float on, float zone, float members, float bend)
    {
        setParameterPlain(kOn, on);
        setParameterPlain(kZone, zone);
        setParameterPlain(kMembers, members);
        setParameterPlain(kBend, bend);
        // A write makes the first lock follow the enabled flag. Setting both alike here keeps a
        // later write of unchanged settings from showing up as a change of the lock.
        setParameterPlain(kLock1, on);
        // Drops the entries made by the setters above, so that the log holds just what the request
        // under test does.
        changes.clear();
    }

    std::vector<std::pair<int32_t, float>> changes;
    // Default member initializers run before the constructor body, so the link exists before the
    // first parameter is added.
    testing_support::FakeHostLink link{*this};
};

rad::MpeSettings filledRecord()
{
    rad::MpeSettings settings;
    // Non-zero filler exposes a field that a read forgets to write, and shows that the reserved
    // bytes really are cleared.
    std::memset(&settings, 0xAB, sizeof settings);
    // The size has to be valid again after the fill: as a signed 32-bit number the filler is
    // negative, and such sizes are refused.
    settings.recordSize = sizeof settings;
    return settings;
}

TEST(MpeSettings, HollowTideRefusesEveryRequestAndLeavesTheRecordAlone)
{
    HOLLOWTIDE effect;
    for (const int32_t type : {0, kRead, kWrite, 3}) {
        rad::MpeSettings settings = filledRecord();
        const rad::MpeSettings before = settings;
        EXPECT_EQ(effect.mpeRequest(type, &settings), 0) << type;
        // Comparing raw bytes covers the reserved area too, not just the named fields.
        EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
    }
}

TEST(MpeSettings, ReadReportsZoneAndMemberChannels)
{
    struct ReadCase {
        float on, zone, members, bend;
        int32_t enabled, upper, first, last, bendRange;
    };
    // Channels count from 0. The lower zone runs from 1 up to the member count; the upper one ends
    // at 14 and starts at 15 minus the count, so 7 members give 8 to 14. A count of 0 is reported
    // as one member, hence 1 to 1 and 14 to 14.
    const ReadCase cases[] = {
        {1, 0, 15, 48, 1, 0, 1, 15, 48},
        {1, 1, 7, 48, 1, 1, 8, 14, 48},
        {0, 0, 0, 2, 0, 0, 1, 1, 2},
        {0, 1, 0, 0, 0, 1, 14, 14, 0},
        {1, 1, 15, 96, 1, 1, 0, 14, 96},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << " zone " << c.zone << " members " << c.members);
        MpePlugin plugin;
        plugin.settle(c.on, c.zone, c.members, c.bend);
        rad::MpeSettings settings = filledRecord();
        // A size larger than the record is accepted, and the read hands it back unchanged.
        settings.recordSize = 100;
        ASSERT_EQ(plugin.mpeRequest(kRead, &settings), 1);
        EXPECT_EQ(settings.recordSize, 100);
        EXPECT_EQ(settings.recordVersion, 1);
        EXPECT_EQ(settings.enabled, c.enabled);
        EXPECT_EQ(settings.zone, c.upper);
        EXPECT_EQ(settings.firstMemberChannel, c.first);
        EXPECT_EQ(settings.lastMemberChannel, c.last);
        EXPECT_EQ(settings.pitchBendRange, c.bendRange);
        for (const uint8_t byte : settings.reserved) EXPECT_EQ(byte, 0);
        EXPECT_TRUE(plugin.changes.empty());
    }
}

// Role parameters whose ranges reach far beyond any channel count or bend range: the
// rounding saturates instead of wrapping or going undefined.
TEST(MpeSettings, ReadOfHugeRoleValuesSaturates)
{
    for (const float huge : {1e37f, -1e37f, 9e37f}) {
        SCOPED_TRACE(huge);
        MpePlugin plugin;
        rad::ParamInfo wide;
        wide.min = -1e38f;
        wide.max = 1e38f;
        // Swapping the table entry in place widens the range while the role index stays valid.
        plugin.params[kMembers] = wide;
        plugin.params[kBend] = wide;
        plugin.settle(1, 0, huge, huge);
        // Guards the test itself: if the setter had pulled the value into a small range, the
        // checks below would prove nothing about saturation.
        ASSERT_GT(std::fabs(plugin.getParameterPlain(kBend)), 1e36f);
        rad::MpeSettings settings = filledRecord();
        ASSERT_EQ(plugin.mpeRequest(kRead, &settings), 1);
        // The member count is limited to 1 to 15, but the bend range is reported without a musical
        // limit, so it ends at the int32 bounds.
        EXPECT_EQ(settings.lastMemberChannel, huge > 0 ? 15 : 1);
        EXPECT_EQ(settings.pitchBendRange, huge > 0 ? INT32_MAX : INT32_MIN);
    }
}

TEST(MpeSettings, WriteClampsWhatTheHostSends)
{
    struct WriteCase {
        const char* what;
        int32_t enabled, zone, first, last, bend;
        float on, upper, members, bendRange;
    };
    // The upper zone takes its count from the first channel alone, as 15 minus it: 8 gives 7 and
    // 14 gives 1. The lower zone takes it from the last channel alone. Both are held to 1 to 15,
    // so 20 becomes 15 and 0 becomes 1. The unused channel is set to values that would give a
    // wrong count if it were read. With INT_MIN a plain 15 - first would overflow.
    const WriteCase cases[] = {
        {"upper zone from channel 0", 1, 1, 0, 99, 12, 1, 1, 15, 12},
        {"upper zone from channel 8", 1, 1, 8, 0, 12, 1, 1, 7, 12},
        {"upper zone from channel 14", 1, 1, 14, 0, 12, 1, 1, 1, 12},
        {"upper zone from the lowest channel number", 1, 1, INT_MIN, 0, 12, 1, 1, 15, 12},
        {"upper zone from the highest channel number", 1, 1, INT_MAX, 0, 12, 1, 1, 1, 12},
        {"lower zone to channel 20", 7, 0, 99, 20, 12, 1, 0, 15, 12},
        {"lower zone to channel 0", 1, 0, 99, 0, 12, 1, 0, 1, 12},
        {"any other zone is the lower one", 1, 2, 99, 3, 12, 1, 0, 3, 12},
        {"bend below the range", 0, 0, 0, 5, -5, 0, 0, 5, 0},
        {"bend above the range", 0, 0, 0, 5, 200, 0, 0, 5, 96},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        MpePlugin plugin;
        // No row expects 10 members or a bend of 2, so a write that did nothing cannot pass.
        plugin.settle(0, 0, 10, 2);
        rad::MpeSettings settings = filledRecord();
        settings.enabled = c.enabled;
        settings.zone = c.zone;
        settings.firstMemberChannel = c.first;
        settings.lastMemberChannel = c.last;
        settings.pitchBendRange = c.bend;
        ASSERT_EQ(plugin.mpeRequest(kWrite, &settings), 1);
        EXPECT_EQ(plugin.getParameterPlain(kOn), c.on);
        EXPECT_EQ(plugin.getParameterPlain(kZone), c.upper);
        EXPECT_EQ(plugin.getParameterPlain(kMembers), c.members);
        EXPECT_EQ(plugin.getParameterPlain(kBend), c.bendRange);
        EXPECT_EQ(plugin.getParameterPlain(kLock1), c.on);
        // Unlike a program change, a settings write does not ask for a reset.
        EXPECT_FALSE(plugin.resetPending.load());
    }
}

TEST(MpeSettings, WriteNotifiesTheHostOfEachChangedParameterOnly)
{
    FakeHost host;
    MpePlugin plugin;
    plugin.settle(1, 1, 7, 48);
    rad::MpeSettings settings = filledRecord();
    ASSERT_EQ(plugin.mpeRequest(kRead, &settings), 1);

    EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 1) << "repeating the current settings";
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_TRUE(host.calls.empty());

    // MPE and its lock go off while the record still holds the old zone and channels, so just
    // those two differ. The host log is not cleared here: the plugin's own setters do not notify
    // the host.
    plugin.settle(0, 1, 7, 48);
    settings.enabled = 1;
    EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 1) << "switching MPE on";
    // The enabled flag changes before the lock that follows it, and the host hears of them in the
    // same order.
    const std::vector<std::pair<int32_t, float>> changed = {{kOn, 1.0f}, {kLock1, 1.0f}};
    EXPECT_EQ(plugin.changes, changed);
    ASSERT_EQ(host.calls.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const testing_support::HostCall& call = host.calls[k];
        EXPECT_EQ(call.effect, plugin.link.record());
        EXPECT_EQ(call.opcode, vst2::audioMasterAutomate);
        EXPECT_EQ(call.index, changed[k].first);
        EXPECT_EQ(call.value, 0);
        EXPECT_EQ(call.ptr, nullptr);
        EXPECT_EQ(call.opt, 1.0f);
    }

    host.calls.clear();
    // In the upper zone, first channel 12 means 15 - 12 = 3 members.
    settings.firstMemberChannel = 12;
    settings.pitchBendRange = 24;
    EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 1);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].index, kMembers);
    EXPECT_EQ(host.calls[0].opt, plugin.getParameterNormalized(kMembers));
    EXPECT_EQ(host.calls[1].index, kBend);
    // The host receives normalized values: 24 of a 0 to 96 range is 0.25.
    EXPECT_EQ(host.calls[1].opt, 0.25f);
}

TEST(MpeSettings, SharedLockParameterIsSetOnce)
{
    FakeHost host;
    MpePlugin plugin;
    // The enabled role and the first lock now share one parameter, which must be set and reported
    // once rather than once per role.
    plugin.lockParam1 = kOn;
    plugin.settle(0, 0, 15, 48);
    rad::MpeSettings settings = filledRecord();
    ASSERT_EQ(plugin.mpeRequest(kRead, &settings), 1);
    settings.enabled = 1;
    EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 1);
    EXPECT_EQ(plugin.changes, (std::vector<std::pair<int32_t, float>>{{kOn, 1.0f}}));
    EXPECT_EQ(host.countOf(vst2::audioMasterAutomate), 1);
}

TEST(MpeSettings, WriteWithoutAHostLinkStillApplies)
{
    FakeHost host;
    {
        MpePlugin plugin;
        // The null argument takes the place of the connection made by plugin.link, so the write
        // must apply with no host to notify.
        vst2::connectHost(plugin.link.instance, plugin, nullptr);
        rad::MpeSettings settings = filledRecord();
        settings.enabled = 1;
        settings.zone = 0;
        settings.lastMemberChannel = 4;
        settings.pitchBendRange = 2;
        EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 1);
        EXPECT_EQ(plugin.getParameterPlain(kMembers), 4.0f);
    }
    // Checked after the plugin is destroyed, so a call made during its destruction would count as
    // well.
    EXPECT_TRUE(host.calls.empty());
}

TEST(MpeSettings, RefusalsChangeNothing)
{
    FakeHost host;
    MpePlugin plugin;
    for (const int32_t type : {0, 3, -1}) {
        rad::MpeSettings settings = filledRecord();
        settings.enabled = 1;
        EXPECT_EQ(plugin.mpeRequest(type, &settings), 0) << type;
    }
    for (const int32_t size : {63, 0, -64}) {
        rad::MpeSettings settings = filledRecord();
        settings.recordSize = size;
        settings.enabled = 1;
        const rad::MpeSettings before = settings;
        EXPECT_EQ(plugin.mpeRequest(kRead, &settings), 0) << size;
        EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 0) << size;
        EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
    }
    EXPECT_EQ(plugin.mpeRequest(kRead, nullptr), 0);
    EXPECT_EQ(plugin.mpeRequest(kWrite, nullptr), 0);

    // A role index outside the table is refused rather than read.
    plugin.mpePitchBendRangeParam = plugin.numParameters();
    rad::MpeSettings settings = filledRecord();
    settings.enabled = 1;
    // The other three roles are valid, so this also shows that the indices are checked before the
    // first parameter is set; otherwise enabled would already be on below.
    EXPECT_EQ(plugin.mpeRequest(kWrite, &settings), 0);
    EXPECT_EQ(plugin.mpeRequest(kRead, &settings), 0);
    // The parameter is 0, so a 1 here means the refused read did not start filling the record.
    EXPECT_EQ(settings.enabled, 1);

    EXPECT_EQ(plugin.getParameterPlain(kOn), 0.0f);
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
