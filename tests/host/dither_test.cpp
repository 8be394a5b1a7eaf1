// SPDX-License-Identifier: MIT
// Integer outputs of 16 bits or fewer get TPDF dither at their last bit: a sine below one
// step keeps its level and its spectral line, which rounding alone loses; the noise is
// the same in every render; a render already on the output's grid passes untouched.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

constexpr double kRate = 48000.0;
constexpr size_t kFrames = 48000;
constexpr double kStep = 1.0 / 32768.0;  // the last bit of a 16-bit sample
constexpr double kSineFrequency = 1000.0;

// The amplitude of one frequency in a channel of interleaved stereo.
double amplitudeAt(const std::vector<float>& samples, double frequency)
{
    std::complex<double> sum = 0.0;
    const size_t frames = samples.size() / 2;
    for (size_t n = 0; n < frames; ++n)
        sum += static_cast<double>(samples[2 * n]) * std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(n) / kRate);
    return 2.0 * std::abs(sum) / static_cast<double>(frames);
}

// The effect passes the signal through as it is: no pump, no limiter.
std::vector<std::string> renderTransparently(const std::string& in, const std::string& out)
{
    return {"render", in, out, "--set", "pump_on=Off", "--set", "limiter=Off", "--quiet"};
}

class Dither : public testing::Test {
protected:
    void SetUp() override
    {
        // 0.4 of a step: every sample rounds to 0 without dither.
        Audio sine;
        sine.samples.resize(2 * kFrames);
        for (size_t n = 0; n < kFrames; ++n)
            sine.samples[2 * n] = sine.samples[2 * n + 1] =
                static_cast<float>(0.4 * kStep * std::sin(2.0 * M_PI * kSineFrequency * static_cast<double>(n) / kRate));
        host_testing::writeAudio(folder.path("sine.wav"), sine, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }

    Audio render16(const std::string& name, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = renderTransparently(folder.path("sine.wav"), folder.path(name));
        arguments.insert(arguments.end(), {"--bits", "16"});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const HostRun run = host_testing::runHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return host_testing::readAudio(folder.path(name));
    }

    ScratchFolder folder;
};

TEST_F(Dither, ASineBelowOneStepKeepsItsLevelAndLine)
{
    const Audio dithered = render16("dithered.wav");
    const double level = amplitudeAt(dithered.samples, kSineFrequency);
    EXPECT_NEAR(20.0 * std::log10(level / (0.4 * kStep)), 0.0, 0.5);
    double loudestElsewhere = 0.0;
    for (int k = 1; k <= 20; ++k)
        loudestElsewhere = std::max(loudestElsewhere, amplitudeAt(dithered.samples, kSineFrequency + 37.0 * k));
    EXPECT_GT(level, 10.0 * loudestElsewhere);  // the line stands 20 dB over the noise

    const Audio rounded = render16("rounded.wav", {"--no-dither"});
    EXPECT_LT(amplitudeAt(rounded.samples, kSineFrequency), 0.01 * kStep);
}

TEST_F(Dither, TwoRendersAreTheSameFile)
{
    render16("first.wav");
    render16("second.wav");
    const std::string first = host_testing::fileBytes(folder.path("first.wav"));
    EXPECT_GT(first.size(), 4 * kFrames);
    EXPECT_TRUE(first == host_testing::fileBytes(folder.path("second.wav")));
}

TEST_F(Dither, SamplesAlreadyOnTheGridPassUntouched)
{
    // A 16-bit input through the transparent effect, and digital silence.
    Audio input;
    input.samples = host_testing::testSignal(kFrames, 2, kRate);
    host_testing::writeAudio(folder.path("in16.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(host_testing::runHost(renderTransparently(folder.path("in16.wav"), folder.path("out16.wav"))).status, 0);
    EXPECT_EQ(host_testing::readAudio(folder.path("out16.wav")).samples, host_testing::readAudio(folder.path("in16.wav")).samples);

    Audio silence;
    silence.samples.assign(2 * kFrames, 0.0f);
    host_testing::writeAudio(folder.path("silence.wav"), silence, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(host_testing::runHost({"render", folder.path("silence.wav"), folder.path("quiet.wav"), "--quiet"}).status, 0);
    EXPECT_EQ(host_testing::readAudio(folder.path("quiet.wav")).samples, silence.samples);
}

TEST_F(Dither, EightBitWavKeepsTheSignalWithinItsSteps)
{
    Audio input;
    input.samples = host_testing::testSignal(kFrames, 2, kRate);
    host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments = renderTransparently(folder.path("in.wav"), folder.path("out8.wav"));
    arguments.insert(arguments.end(), {"--bits", "8"});
    ASSERT_EQ(host_testing::runHost(arguments).status, 0);
    const Audio output = host_testing::readAudio(folder.path("out8.wav"));
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    ASSERT_EQ(output.samples.size(), input.samples.size());
    double worst = 0.0;
    for (size_t k = 0; k < input.samples.size(); ++k)
        worst = std::max(worst, std::fabs(static_cast<double>(output.samples[k]) - static_cast<double>(input.samples[k])));
    EXPECT_LE(worst, 1.5 / 128.0);  // dither of up to one step, then rounding by half of one
    EXPECT_GT(worst, 0.25 / 128.0);  // the noise is there
}

}  // namespace
