// SPDX-License-Identifier: MIT
#include "tests/host/renders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/host_process.h"

namespace host_testing {

namespace {

// Drives the host's render command on a folder's in.wav and reads the result back, so that tests
// can compare renders sample by sample. Both public render functions go through one helper, which
// records a failed exit status but lets the test run on; they then return empty audio instead of
// reading the output. in.wav has to be in the folder before either is called.
HostRun renderRun(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments = {"render", folder.path("in.wav"), folder.path(name), "--quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const HostRun run = runHost(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

}  // namespace

Audio signalAudio(int channels, int sampleRate, size_t frames)
{
    Audio audio;
    audio.channels = channels;
    audio.sampleRate = sampleRate;
    audio.samples = testSignal(frames, channels, sampleRate);
    return audio;
}

Audio renderIn(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options)
{
    const HostRun run = renderRun(folder, name, options);
    EXPECT_EQ(run.err, "");
    return run.status == 0 ? readAudio(folder.path(name)) : Audio{};
}

std::vector<float> render(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options)
{
    return renderRun(folder, name, options).status == 0 ? readAudio(folder.path(name)).samples : std::vector<float>{};
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // Two empty vectors count as different, so a pair of failed renders does not pass as equal.
    // memcmp compares representations: 0.0 and -0.0 differ, while identical NaNs match.
    return !a.empty() && a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace host_testing
