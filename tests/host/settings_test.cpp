// SPDX-License-Identifier: MIT
// The command line's reading of parameter values: each way of writing a value renders the
// same bits as its plain form, and --clamp takes an out-of-range value with a warning.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// Renders one short test signal three times through the real host: with settings as typed, with
// their plain form, and with no settings. The first two must give equal samples and the third
// different ones, so a setting that the host accepts but ignores does not pass. Each case also
// fixes the exact standard error of the typed form. Cases run in a scratch folder of their own and
// share no state.
struct SameRenderCase {
    const char* name;
    std::vector<std::string> written;  // the settings as a user may type them
    std::vector<std::string> plain;    // the same settings in their plain form
    const char* warning;               // what the written form prints on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SameRenderCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const SameRenderCase& c, std::ostream* os) { *os << c.name; }

class SettingsRenderAlike : public testing::TestWithParam<SameRenderCase> {};

TEST_P(SettingsRenderAlike, BitForBit)
{
    const SameRenderCase& c = GetParam();
    ScratchFolder folder;
    Audio input;
    // 12000 frames at Audio's default 48000 Hz last 0.25 s. The --at cases depend on this length:
    // their positions must fall before the end of the signal to change anything.
    input.samples = host_testing::testSignal(12000, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The settings go after the fixed arguments, and the three renders differ just in these and in
    // the output name, so a difference in samples comes from the settings.
    auto render = [&](const std::vector<std::string>& settings, const std::string& out) {
        std::vector<std::string> arguments = {"render", folder.path("in.wav"), folder.path(out), "--quiet"};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return host_testing::runHost(arguments);
    };
    const HostRun written = render(c.written, "written.wav");
    // An ASSERT, because the comparisons below read the file that this run writes; going on after
    // a failed run would only add misleading failures.
    ASSERT_EQ(written.status, 0) << written.err;
    // Compares the whole of standard error, final newline included. As the run has --quiet, this
    // also requires that warnings are printed in spite of it, and that the other cases print
    // nothing.
    EXPECT_EQ(written.err, c.warning);
    const HostRun plain = render(c.plain, "plain.wav");
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The samples, not the files: a float WAV's peak chunk holds the time it was written.
    const std::vector<float> samples = host_testing::readAudio(folder.path("written.wav")).samples;
    EXPECT_TRUE(samples == host_testing::readAudio(folder.path("plain.wav")).samples);
    const HostRun defaults = render({}, "defaults.wav");
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    // Keeps the equality above from being empty: each case has to choose values that change the
    // sound of this signal. It would also fail if all the renders came back without samples.
    EXPECT_FALSE(samples == host_testing::readAudio(folder.path("defaults.wav")).samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRenderAlike,
    testing::Values(
        SameRenderCase{"UnitAfterTheNumber", {"--set", "depth=60 %", "--set", "release=300ms"},
                       {"--set", "depth=60", "--set", "release=300"}, ""},
        SameRenderCase{"LabelsInAnyCase", {"--set", "shape=hard", "--set", "RATE=1/8t", "--set", "limiter=OFF"},
                       {"--set", "shape=Hard", "--set", "rate=1/8T", "--set", "limiter=Off"}, ""},
        SameRenderCase{"SwitchAsANumber", {"--set", "pump_on=0"}, {"--set", "pump_on=Off"}, ""},
        SameRenderCase{"SwitchAsAWord", {"--set", "pump_on=no", "--set", "limiter=FALSE"},
                       {"--set", "pump_on=Off", "--set", "limiter=Off"}, ""},
        SameRenderCase{"TimeInTheOtherUnit", {"--set", "threshold=-12", "--set", "release=0.03s"},
                       {"--set", "threshold=-12", "--set", "release=30"}, ""},
        // 12000 frames at 48 kHz and 120 BPM are half a beat.
        SameRenderCase{"AtABarAndBeat", {"--at", "1:1.25", "depth=100"}, {"--at", "0.25", "depth=100"}, ""},
        SameRenderCase{"AtABarAndBeatLater", {"--start-beat", "4", "--at", "2:1.25", "depth=100"},
                       {"--start-beat", "4", "--at", "4.25", "depth=100"}, ""},
        SameRenderCase{"AtSecondsIntoIn", {"--start-beat", "2", "--at", "0.125s", "depth=100"},
                       {"--start-beat", "2", "--at", "2.25", "depth=100"}, ""},
        SameRenderCase{"AtMillisecondsIntoIn", {"--tempo", "90", "--at", "125ms", "depth=100", "--at", "0.1", "depth=10"},
                       {"--tempo", "90", "--at", "0.1", "depth=10", "--at", "0.1875", "depth=100"}, ""},
        SameRenderCase{"ParameterByIndex", {"--set", "1=40", "--set", "12=-6"},
                       {"--set", "depth=40", "--set", "threshold=-6"}, ""},
        SameRenderCase{"NormalizedByIdNameAndIndex",
                       {"--set-normalized", "depth=0.5", "--set-normalized", "W1 THRESHOLD=0.75", "--set-normalized", "2=0.5"},
                       {"--set", "depth=50", "--set", "threshold=-6", "--set", "rate=1/8"}, ""},
        SameRenderCase{"ClampedWithAWarning", {"--clamp", "--set", "depth=130", "--set", "ceiling=-20 dB"},
                       {"--set", "depth=100", "--set", "ceiling=-12"},
                       "hollowtide-host: parameter 'depth': \"130\" is outside 0 to 100 %; set to 100\n"
                       "hollowtide-host: parameter 'ceiling': \"-20 dB\" is outside -12 to 0 dB; set to -12\n"},
        SameRenderCase{"AtABeatPastEveryFrame", {"--set", "depth=40", "--at", "1e300", "depth=100"}, {"--set", "depth=40"}, ""},
        SameRenderCase{"NormalizedClamped", {"--clamp", "--set-normalized", "depth=1.5"}, {"--set", "depth=100"},
                       "hollowtide-host: parameter 'depth': \"1.5\" is outside 0 to 1; set to 1\n"}),
    host_testing::CaseName());

}  // namespace
