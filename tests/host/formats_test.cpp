// SPDX-License-Identifier: MIT
// What render writes, by OUT's name, --format and --bits: the container, the samples and
// the summary line that says which and why.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// One render: IN is written as inputFormat under the name input, and OUT has to come back as
// outputFormat. As the rows fill the fields by position, a new field belongs at the end.
struct NamedFormatCase {
    const char* name;
    const char* input;  // the file name, and below its format
    // Given to the writer directly rather than derived from the name, so the two have to be kept
    // in step by hand.
    int inputFormat;
    const char* output;
    std::vector<std::string> options;
    // Container and sample type or-ed together, as libsndfile reports them. It also decides
    // whether the case is skipped and whether the length is compared.
    int outputFormat;
    // Ends before the rate, channels and duration, which the test appends itself because they are
    // the same for every row.
    const char* summary;  // a regular expression for what follows "OUT: "
};

void PrintTo(const NamedFormatCase& c, std::ostream* os) { *os << c.name; }

class NamedFormats : public testing::TestWithParam<NamedFormatCase> {};

// Writes IN, renders it with the row's options, then checks the result from two sides: what the
// summary line claims, and what libsndfile finds when it reads the file back.
TEST_P(NamedFormats, ContainerAndSamplesAsTheSummarySays)
{
    const NamedFormatCase& c = GetParam();
    // sf_format_check judges the combination of format, rate and channels, so all three are filled
    // in with the values the output will have.
    SF_INFO check = {};
    check.samplerate = 48000;
    check.channels = 2;
    check.format = c.outputFormat;
    // Whether MP3 or Opus can be written depends on how libsndfile was built, so such a row is
    // skipped there and not failed.
    if (!sf_format_check(&check)) GTEST_SKIP() << "this libsndfile does not write the format";
    ScratchFolder folder;
    Audio input;
    // 6000 frames at 48000 Hz last 0.125 s, which the summary shows as 0:00.1. Another length
    // would need another duration in the pattern below.
    input.samples = host_testing::testSignal(6000, 2, input.sampleRate);
    host_testing::writeAudio(folder.path(c.input), input, c.inputFormat);

    std::vector<std::string> arguments = {"render", folder.path(c.input), folder.path(c.output)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const HostRun run = host_testing::runHost(arguments);

    // Stops the case here on failure, as there may be no output file to read below.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(".* -> .*: " + std::string(c.summary) + ", 48000 Hz stereo, 0:00\\.1\n")))
        << run.err;
    const Audio output = host_testing::readAudio(folder.path(c.output));
    EXPECT_EQ(output.format, c.outputFormat);
    EXPECT_EQ(output.channels, 2);
    // Lossy encoders may pad the last frame; the others keep the length exactly.
    if ((c.outputFormat & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG) {
        // The Ogg rows are held to the exact length too; only MPEG is let off.
        EXPECT_EQ(output.frames(), input.frames());
    }
}

// Used both as an input format and, in the last row, as the expected output format.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Without --bits, OUT takes IN's sample type if its container can hold it; the FLAC and WAV rows
// that cannot (32-bit float, Vorbis) expect 24-bit. Eight bits are unsigned in WAV but signed in
// AIFF and FLAC, so "--bits 8" leads to PCM_U8 or PCM_S8. The 8-bit and 16-bit rows expect "TPDF
// dither" in the summary unless --no-dither is given; the 24-bit, float and compressed ones do
// not. The extension of "take.2" names no format, so --format decides alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFormats,
    testing::Values(
        NamedFormatCase{"FlacByItsName", "in.wav", kWav16, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                        "FLAC 16-bit \\(as IN\\), TPDF dither"},
        NamedFormatCase{"NameInUpperCase", "in.wav", kWavFloat, "OUT.FLAC", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                        "FLAC 24-bit \\(FLAC cannot hold IN's 32-bit float\\)"},
        NamedFormatCase{"OggIntoWav", "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.wav", {},
                        SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV 24-bit \\(WAV cannot hold IN's Vorbis\\)"},
        NamedFormatCase{"WavIntoOgg", "in.wav", kWav16, "out.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                        "Ogg Vorbis \\(compressed\\)"},
        NamedFormatCase{"Opus", "in.wav", kWav16, "out.opus", {}, SF_FORMAT_OGG | SF_FORMAT_OPUS,
                        "Ogg Opus \\(compressed\\)"},
        NamedFormatCase{"Mp3", "in.wav", kWav16, "out.mp3", {}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                        "MP3 \\(compressed\\)"},
        NamedFormatCase{"AifIsAiff", "in.wav", kWav16, "out.aif", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                        "AIFF 16-bit \\(as IN\\), TPDF dither"},
        NamedFormatCase{"Au", "in.wav", kWavFloat, "out.au", {}, SF_FORMAT_AU | SF_FORMAT_FLOAT,
                        "AU 32-bit float \\(as IN\\)"},
        NamedFormatCase{"NoExtensionKeepsIn", "in.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "out", {},
                        SF_FORMAT_CAF | SF_FORMAT_PCM_24, "CAF 24-bit \\(as IN\\)"},
        NamedFormatCase{"FormatInAnyCase", "in.wav", kWav16, "out", {"--format", "W64"}, SF_FORMAT_W64 | SF_FORMAT_PCM_16,
                        "W64 16-bit \\(as IN\\), TPDF dither"},
        NamedFormatCase{"FormatAgreeingWithTheName", "in.wav", kWav16, "out.caf", {"--format", "caf", "--bits", "Float"},
                        SF_FORMAT_CAF | SF_FORMAT_FLOAT, "CAF 32-bit float \\(--bits float\\)"},
        NamedFormatCase{"FormatOverAnUnknownExtension", "in.wav", kWav16, "take.2", {"--format", "flac"},
                        SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC 16-bit \\(as IN\\), TPDF dither"},
        NamedFormatCase{"EightBitWavIsUnsigned", "in.wav", kWavFloat, "out.wav", {"--bits", "8"},
                        SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "WAV 8-bit unsigned \\(--bits 8\\), TPDF dither"},
        NamedFormatCase{"EightBitAiffIsSigned", "in.wav", kWavFloat, "out.aiff", {"--bits", "8"},
                        SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, "AIFF 8-bit \\(--bits 8\\), TPDF dither"},
        NamedFormatCase{"EightBitsKeptIntoFlac", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.flac", {},
                        SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, "FLAC 8-bit \\(as IN\\), TPDF dither"},
        NamedFormatCase{"NoDitherSaysSo", "in.wav", kWav16, "out.wav", {"--no-dither"}, kWav16, "WAV 16-bit \\(as IN\\)"}),
    host_testing::CaseName());

}  // namespace
