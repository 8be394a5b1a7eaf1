// SPDX-License-Identifier: MIT
// The render command of the real binary: its output against the plug-in driven
// in-process, alignment and length, formats and state files.
#include <gtest/gtest.h>
#include <glob.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>

#include "host/formats/vst2/time_info.h"
#include "host/formats/vst2/loaded_effect.h"
#include "host/session/transport.h"
#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::readAudio;
using host_testing::runHost;
using host_testing::ScratchFolder;
using host_testing::writeAudio;

// Float files hold the samples as they are, with no rounding to integers, so output read back from
// one can be compared bit for bit with samples held in memory.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// The callback gets no pointer of the test's own, so the transport it answers from has to be a
// global. It points at a local of renderInProcess and has to be set whenever the plug-in may ask
// for the time, as the callback uses it without a null check.
host::Transport* inProcessTransport = nullptr;
// The plug-in receives this struct's address and reads it after the callback has returned, so it
// cannot be a local. Each request for the time overwrites it.
vst2::VstTimeInfo inProcessTime = {};

// Answers 2400, for VST 2.4, when asked for the version, and the transport's present position when
// asked for the time. Any other request gets 0, the usual reply for something a host does not do.
intptr_t inProcessCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterGetTime) {
        host::fillTimeInfo(inProcessTime, inProcessTransport->now());
        return reinterpret_cast<intptr_t>(&inProcessTime);
    }
    return 0;
}

// One parameter setting in the two forms the comparison needs: the in-process render sets it by
// index, the command line by id. Both must mean the same parameter, or the two renders differ for
// a reason that has nothing to do with the host.
struct TextSetting {
    int32_t index;
    std::string id;
    std::string text;
};

// The library driven directly, block by block, as a host would, with the latency cut
// from the front; a mono signal feeds both inputs and is the mean of both outputs. It is
// this program's own build, the build machine's: every target renders the same bits, so
// another target's host must match it too.
std::vector<float> renderInProcess(const Audio& input, int32_t block, const host::TransportSettings& settings,
                                   const std::vector<TextSetting>& texts)
{
    // The order of these locals matters: they are destroyed in reverse, so the effect goes before
    // the transport it may ask about and before the library that holds its code.
    host::PluginLibrary library(HOLLOWTIDE_LIBRARY);
    host::Transport transport(input.sampleRate, settings);
    // Set before the effect is made, since a plug-in may call back from within its entry point.
    inProcessTransport = &transport;
    host::LoadedEffect effect(library.entry(), inProcessCallback);
    effect.dispatch(vst2::effOpen);
    // Sample rate, block size and settings all go in before effMainsChanged turns processing on,
    // so the first sample is already rendered with them.
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(input.sampleRate));
    effect.dispatch(vst2::effSetBlockSize, 0, block);
    // Each setting is taken by value because the dispatch needs a pointer to writable text, which
    // the const list cannot give. A reply of 1 means that the plug-in accepted the text.
    for (TextSetting setting : texts) EXPECT_EQ(effect.dispatch(vst2::effString2Parameter, setting.index, 0, setting.text.data()), 1);
    effect.dispatch(vst2::effMainsChanged, 0, 1);

    // Read only after the plug-in is set up and switched on, because a latency may depend on the
    // sample rate or the settings.
    const size_t latency = static_cast<size_t>(effect->initialDelay);
    const size_t frames = input.frames();
    const size_t width = static_cast<size_t>(input.channels);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    std::vector<float> outLeft(static_cast<size_t>(block)), outRight(static_cast<size_t>(block));
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    std::vector<float> produced;
    // Whole blocks are run until the input's length plus the latency is covered, so the last one
    // usually makes too much. With 20001 mono frames, blocks of 100 and a latency of, say, 64,
    // 20065 frames are needed: 201 blocks give 20100, and the 35 extra are dropped at the end.
    for (size_t start = 0; produced.size() < (frames + latency) * width; start += static_cast<size_t>(block)) {
        for (size_t k = 0; k < static_cast<size_t>(block); ++k) {
            const size_t frame = start + k;
            // Past the input's end the plug-in is fed silence, which pushes out the last frames
            // still held back by its latency.
            left[k] = frame < frames ? input.samples[frame * width] : 0.0f;
            // The last channel of the frame: for stereo this is index 2 * frame + 1, for mono it
            // is the same sample that went to the left.
            right[k] = frame < frames ? input.samples[frame * width + width - 1] : 0.0f;
        }
        effect->processReplacing(effect.get(), inputs, outputs, block);
        // Moved on only after the block is processed, so a request for the time during processing
        // gets the position of the block's first frame.
        transport.advance(block);
        for (size_t k = 0; k < static_cast<size_t>(block); ++k) {
            if (width == 2) {
                produced.push_back(outLeft[k]);
                produced.push_back(outRight[k]);
            } else {
                produced.push_back(0.5f * (outLeft[k] + outRight[k]));
            }
        }
    }
    inProcessTransport = nullptr;
    // Positions count samples, not frames, hence the factor of width. The loop's condition
    // guarantees that the end lies within what was produced.
    return std::vector<float>(produced.begin() + static_cast<ptrdiff_t>(latency * width),
                              produced.begin() + static_cast<ptrdiff_t>((latency + frames) * width));
}

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different, and a
// NaN equals an identical NaN.
std::vector<uint32_t> bitsOf(const std::vector<float>& samples)
{
    std::vector<uint32_t> bits(samples.size());
    std::memcpy(bits.data(), samples.data(), samples.size() * sizeof(float));
    return bits;
}

struct InProcessCase {
    const char* name;
    int channels;
    int sampleRate;
    size_t frames;
    int32_t block;
    host::TransportSettings transport;
    std::vector<TextSetting> texts;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the struct's raw bytes.
void PrintTo(const InProcessCase& c, std::ostream* os) { *os << c.name; }

class RenderMatchesInProcess : public testing::TestWithParam<InProcessCase> {};

// Renders one input twice, through the host's command line and through renderInProcess, with the
// same block size, transport and settings, and expects identical samples.
TEST_P(RenderMatchesInProcess, BitForBit)
{
    const InProcessCase& c = GetParam();
    ScratchFolder folder;
    Audio input;
    input.sampleRate = c.sampleRate;
    input.channels = c.channels;
    input.samples = host_testing::testSignal(c.frames, c.channels, c.sampleRate);
    writeAudio(folder.path("in.wav"), input, kFloatWav);

    // Settings first: each --set takes one text, so IN and OUT after them stay positional.
    std::vector<std::string> arguments = {"render"};
    for (const TextSetting& setting : c.texts) {
        arguments.push_back("--set");
        arguments.push_back(setting.id + "=" + setting.text);
    }
    // std::to_string writes six decimals, 2.5 as "2.500000". A case's tempo and start beat must be
    // exact in that form, or the two renders would run on slightly different transports.
    arguments.insert(arguments.end(), {folder.path("in.wav"), folder.path("out.wav"), "--block", std::to_string(c.block),
                                       "--tempo", std::to_string(c.transport.tempo), "--start-beat",
                                       std::to_string(c.transport.startBeat)});
    if (!c.transport.playing) arguments.push_back("--stopped");
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // The pattern for the duration only admits lengths under ten seconds; the longest case, 140001
    // frames at 48000 Hz, is about 2.9 seconds.
    const std::string summary = ".*/in\\.wav -> .*/out\\.wav: WAV 32-bit float \\(as IN\\), " +
                                std::to_string(c.sampleRate) + " Hz " + (c.channels == 1 ? "mono" : "stereo") +
                                ", 0:0[0-9]\\.[0-9]\n";
    EXPECT_TRUE(std::regex_match(run.err, std::regex(summary))) << run.err;

    const Audio output = readAudio(folder.path("out.wav"));
    EXPECT_EQ(output.format, kFloatWav);
    EXPECT_EQ(output.sampleRate, c.sampleRate);
    EXPECT_EQ(output.channels, c.channels);
    ASSERT_EQ(output.frames(), c.frames);
    const std::vector<float> expected = renderInProcess(input, c.block, c.transport, c.texts);
    // Compared inside EXPECT_TRUE so that a failure does not print the contents of both vectors.
    EXPECT_TRUE(bitsOf(output.samples) == bitsOf(expected));
    // Guards against a render that merely copies its input: two bypassed renders would also agree
    // with each other.
    EXPECT_NE(output.samples, input.samples);
}

// No length is a multiple of its block, so each render ends on a partial one: 30000 frames in
// blocks of 256 leave 48, and the other two cases leave a single frame. In the longest case the
// block from 65000 to 65999 crosses the first file piece's end at 65536, and the one from 131000
// crosses the second at 131072.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderMatchesInProcess,
    testing::Values(
        InProcessCase{"StereoPlayingFromBeat2", 2, 44100, 30000, 256, {128.0, 2.5, true},
                      {{1, "depth", "90"}, {2, "Rate", "1/8"}}},
        InProcessCase{"MonoStoppedRunningOnItsOwnClock", 1, 48000, 20001, 100, {90.0, 0.0, false},
                      {{10, "run stopped", "On"}, {3, "SHAPE", "Hard"}}},
        // Files are read and written in pieces of 65536 frames, which these blocks straddle.
        InProcessCase{"LongerThanTheFilePiecesInBlocksThatStraddleThem", 2, 48000, 140001, 1000, {120.0, 0.0, true},
                      {{2, "rate", "1/16"}}}),
    host_testing::CaseName());

// The position must be less than the number of frames, as the test writes the impulse there
// without checking.
struct ImpulseCase {
    const char* name;
    size_t frames;
    size_t position;
    int32_t block;
};

void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }

class Alignment : public testing::TestWithParam<ImpulseCase> {};

// With the pump and the limiter off, the impulse should keep its height, so its place in the
// output shows whether the host removed exactly the plug-in's latency.
TEST_P(Alignment, AnImpulseComesOutWhereItWentIn)
{
    const ImpulseCase& c = GetParam();
    ScratchFolder folder;
    Audio input;
    input.channels = 1;
    input.samples.assign(c.frames, 0.0f);
    input.samples[c.position] = 0.5f;
    writeAudio(folder.path("in.wav"), input, kFloatWav);

    const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--set", "pump_on=Off",
                                 "--set", "limiter=Off", "--block", std::to_string(c.block)});
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(folder.path("out.wav"));
    ASSERT_EQ(output.frames(), c.frames);
    // Compared by absolute value so that an inverted impulse is found too; the signed check of its
    // height below then fails. That check also catches silence, for which max_element returns the
    // first frame, the right place for the case at the start.
    const auto loudest = std::max_element(output.samples.begin(), output.samples.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(static_cast<size_t>(loudest - output.samples.begin()), c.position);
    EXPECT_NEAR(*loudest, 0.5f, 1e-3f);
}

// The edges are the point here. On the last frame, 78 blocks of 64 cover 4992 frames and the
// impulse is the ninth frame of a partial block, so it is lost unless the host goes on feeding
// silence. The last case fits its 300 frames into a single block of 1000.
INSTANTIATE_TEST_SUITE_P(Cases, Alignment,
                         testing::Values(ImpulseCase{"AtTheStart", 4000, 0, 512},
                                         ImpulseCase{"InTheMiddle", 5001, 1234, 512},
                                         ImpulseCase{"OnTheLastFrame", 5001, 5000, 64},
                                         ImpulseCase{"WithinTheLatency", 300, 63, 1000}),
                         host_testing::CaseName());

struct FormatCase {
    const char* name;
    int inputFormat;
    std::vector<std::string> options;
    int outputFormat;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class OutputFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormat, KeepsTheInputsUnlessAsked)
{
    const FormatCase& c = GetParam();
    ScratchFolder folder;
    Audio input;
    input.sampleRate = 44100;
    input.samples = host_testing::testSignal(3000, 2, input.sampleRate);
    // Neither file has an extension, so the output's format can only come from the input or from
    // the options, not from a name.
    writeAudio(folder.path("in"), input, c.inputFormat);
    std::vector<std::string> arguments = {"render", folder.path("in"), folder.path("out")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(folder.path("out"));
    EXPECT_EQ(output.format, c.outputFormat);
    EXPECT_EQ(output.sampleRate, 44100);
    EXPECT_EQ(output.channels, 2);
    EXPECT_EQ(output.frames(), 3000u);
}

// Container and sample type are compared as one value, so an option that changes one must leave
// the other as it was where possible. FLAC has no float samples, which is why float input becomes
// 24-bit there.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFormat,
    testing::Values(FormatCase{"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                    FormatCase{"Flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                    FormatCase{"Aiff16ToWavFloat", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {"--format", "wav", "--bits", "float"},
                               SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                    FormatCase{"WavFloatToFlacKeepsWhatFlacHolds", kFloatWav, {"--format", "flac"},
                               SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                    FormatCase{"WavTo16Bits", kFloatWav, {"--bits", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16}),
    host_testing::CaseName());

// One render takes its settings from the command line and saves them, a second one loads only the
// saved file, and both must give the same bits.
TEST(State, SavedStateRendersTheSameAsTheSettingsItCameFrom)
{
    ScratchFolder folder;
    Audio input;
    input.samples = host_testing::testSignal(24000, 2, input.sampleRate);
    writeAudio(folder.path("in.wav"), input, kFloatWav);

    ASSERT_EQ(runHost({"render", folder.path("in.wav"), folder.path("set.wav"), "--set", "depth=33", "--set",
                       "shape=Gentle", "--set", "ceiling=-6", "--save-state", folder.path("state.bin")})
                  .status,
              0);
    ASSERT_EQ(runHost({"render", folder.path("in.wav"), folder.path("loaded.wav"), "--state", folder.path("state.bin")})
                  .status,
              0);
    // The render with default settings shows that these settings are audible at all; otherwise the
    // test would pass even if the state file were ignored.
    ASSERT_EQ(runHost({"render", folder.path("in.wav"), folder.path("plain.wav")}).status, 0);
    // Samples, not bytes: a float WAV file's peak chunk carries the time it was written.
    const std::vector<uint32_t> set = bitsOf(readAudio(folder.path("set.wav")).samples);
    EXPECT_TRUE(bitsOf(readAudio(folder.path("loaded.wav")).samples) == set);
    EXPECT_FALSE(bitsOf(readAudio(folder.path("plain.wav")).samples) == set);
    EXPECT_EQ(host_testing::fileBytes(folder.path("state.bin")).substr(0, 4), "MPCP");
}

// Debian's VST 2.x plug-ins (lsp-plugins-vst, zam-plugins) are for the build machine
// only; the second one exports its entry point under the older name "main". The first
// loads its code from a library beside it (named by a pattern: its file carries the
// package's version).
struct OtherPlugin {
    const char* name;
    const char* path;
    const char* shownName;
    // A glob pattern, or nullptr for a plug-in that needs no other library.
    const char* companions;
};

// The plug-in's library and those it loads.
std::vector<std::string> filesOf(const OtherPlugin& plugin)
{
    std::vector<std::string> files = {plugin.path};
    // Zeroed so that globfree below has nothing to release when there is no pattern and glob is
    // never called.
    glob_t found = {};
    if (plugin.companions != nullptr && glob(plugin.companions, 0, nullptr, &found) == 0)
        files.insert(files.end(), found.gl_pathv, found.gl_pathv + found.gl_pathc);
    // The paths were copied into strings above, so glob's own memory can go. A pattern without a
    // match adds nothing, and the list is then just the plug-in itself.
    globfree(&found);
    return files;
}

const OtherPlugin kOtherPlugins[] = {
    {"LspStereoLimiter", "/usr/lib/vst/lsp-plugins/limiter-stereo.so", "Limiter Stereo",
     "/usr/lib/vst/lsp-plugins/lsp-plugins-vst2-*.so"},
    {"ZaMaximX2", "/usr/lib/vst/ZaMaximX2-vst.so", "ZaMaximX2", nullptr},
};

void PrintTo(const OtherPlugin& plugin, std::ostream* os) { *os << plugin.name; }

class OtherPlugins : public testing::TestWithParam<OtherPlugin> {};

TEST_P(OtherPlugins, LoadsAndRenders)
{
    const std::string plugin = GetParam().path;
    // A missing package skips the test instead of failing it, so the suite also runs where these
    // plug-ins are not installed.
    if (host_testing::hostIsEmulated() || access(plugin.c_str(), R_OK) != 0) GTEST_SKIP() << "needs " << plugin << " on the build machine";
    const host_testing::InstalledPeers peers(filesOf(GetParam()));
    ScratchFolder folder;
    Audio input;
    input.samples = host_testing::testSignal(20000, 2, input.sampleRate);
    writeAudio(folder.path("in.wav"), input, kFloatWav);

    const HostRun info = runHost({"info", "--plugin", plugin});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find(GetParam().shownName), std::string::npos) << info.out;
    const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", plugin});
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(folder.path("out.wav"));
    EXPECT_EQ(output.frames(), input.frames());
    // What a foreign plug-in should sound like is not known here, so the test asks only for the
    // right length and for a signal that is clearly not silence.
    EXPECT_GT(*std::max_element(output.samples.begin(), output.samples.end()), 0.1f);
}

// By the name it reports and by its file's name, in any case; a name that none has is an
// error (the search loads the installed libraries, so it runs with the foreign ones).
TEST_P(OtherPlugins, FoundByName)
{
    const std::string plugin = GetParam().path;
    if (host_testing::hostIsEmulated() || access(plugin.c_str(), R_OK) != 0) GTEST_SKIP() << "needs " << plugin << " on the build machine";
    const host_testing::InstalledPeers peers(filesOf(GetParam()));
    std::string fileName = plugin.substr(plugin.rfind('/') + 1);
    // Drops the three characters of ".so": "ZaMaximX2-vst.so" becomes "ZaMaximX2-vst", and the
    // next line turns that into "ZAMAXIMX2-VST".
    fileName = fileName.substr(0, fileName.size() - 3);
    for (char& c : fileName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(GetParam().shownName), fileName}) {
        const HostRun info = runHost({"info", "--plugin", name});
        ASSERT_EQ(info.status, 0) << info.err;
        // The first line must end with the library's path in parentheses, and the comparison
        // starts at the first " (" in the output. A plug-in whose shown name contains " (" would
        // therefore not fit this check.
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')).substr(info.out.find(" (")), " (" + plugin + ")") << name;
    }
}

TEST(OtherPluginsAmongThem, NoneHasTheName)
{
    std::vector<std::string> all;
    for (const OtherPlugin& plugin : kOtherPlugins) {
        const std::vector<std::string> files = filesOf(plugin);
        all.insert(all.end(), files.begin(), files.end());
    }
    const host_testing::InstalledPeers peers(all);
    const HostRun run = runHost({"info", "--plugin", "No Such Plug-in"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("hollowtide-host: no plug-in named 'No Such Plug-in' in ")) << run.err;
    // This check and the next two each span the join between two formats' folder lists, so they
    // pin the order of the formats as well as the folders. HOME has to be set, since the test
    // builds a string from it. The LV2 folders are joined with colons, the others with commas.
    EXPECT_NE(run.err.find("/usr/lib/vst, /usr/local/lib/vst; VST 3: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/usr/local/lib/vst3, /usr/lib/vst3; CLAP: " + std::string(getenv("HOME")) + "/.clap, "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("/usr/local/lib/clap, /usr/lib/clap; LV2: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("/usr/local/lib/lv2:/usr/lib/lv2\n")) << run.err;
    EXPECT_EQ(run.out, "");
}

// Runs both OtherPlugins tests for each entry of the table, so a plug-in added there is covered by
// loading, rendering and the search by name.
INSTANTIATE_TEST_SUITE_P(Debian, OtherPlugins, testing::ValuesIn(kOtherPlugins), host_testing::CaseName());

}  // namespace
