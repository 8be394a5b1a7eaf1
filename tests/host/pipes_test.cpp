// SPDX-License-Identifier: MIT
// "-" as IN reads standard input and "-" as OUT writes standard output, whether they are
// pipes or files; a container that must go back to finish its header reaches a pipe
// whole, and every message goes to standard error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <thread>

#include "tests/host/case_name.h"
#include "tests/host/fifo_reader.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, and a NaN
// equals itself when its bits are the same. 1.0f becomes 0x3F800000.
std::vector<uint32_t> bitsOf(const std::vector<float>& samples)
{
    std::vector<uint32_t> bits(samples.size());
    std::memcpy(bits.data(), samples.data(), samples.size() * sizeof(float));
    return bits;
}

class Pipes : public testing::Test {
protected:
    // Renders the input once from file to file, with no standard stream involved, as the reference
    // for the piped renders. A failed ASSERT here keeps the test body from running, so no test
    // compares with an empty reference.
    void SetUp() override
    {
        Audio input;
        input.samples = host_testing::testSignal(20000, 2, input.sampleRate);
        host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const HostRun reference = host_testing::runHost({"render", folder.path("in.wav"), folder.path("ref.wav"), "--quiet"});
        ASSERT_EQ(reference.status, 0) << reference.err;
        expected = bitsOf(host_testing::readAudio(folder.path("ref.wav")).samples);
    }

    ScratchFolder folder;
    std::vector<uint32_t> expected;
};

TEST_F(Pipes, StandardInputToStandardOutputBothPipes)
{
    // A writer that the host has left would otherwise end this test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // The FIFO must exist before the writer starts, since opening it with O_WRONLY alone creates
    // nothing.
    ASSERT_EQ(mkfifo(folder.path("in.pipe").c_str(), 0644), 0);
    const std::string bytes = host_testing::fileBytes(folder.path("in.wav"));
    // The writer needs a thread of its own: opening a FIFO for writing waits for a reader, and the
    // input's 20000 stereo float frames are 160000 bytes of samples, more than a pipe usually
    // holds at once.
    std::thread writer([&] {
        // O_CLOEXEC keeps the host process from inheriting the write end. Holding it, the host
        // would wait for an end of input that cannot come.
        const int descriptor = open(folder.path("in.pipe").c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) return;
        // write may take only part of what it is given, so done advances by what was taken until
        // the file is through.
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;
            done += static_cast<size_t>(written);
        }
        // Closing the last write end is what the host sees as the end of standard input.
        close(descriptor);
    });
    // Set up before the host starts, because opening the output FIFO for writing waits for a
    // reader.
    host_testing::FifoReader reader(folder.path("out.pipe"));

    // The second list names the files for standard input, standard output and standard error, with
    // an empty string where none is named.
    const HostRun run = host_testing::runHost({"render", "-", "-", "--format", "wav"},
                                              {folder.path("in.pipe"), folder.path("out.pipe"), ""});
    // Join before the next ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    writer.join();
    const std::string received = reader.finish();

    ASSERT_EQ(run.status, 0) << run.err;
    // 20000 frames at 48000 Hz are 0.417 s, shown as 0:00.4.
    EXPECT_EQ(run.err, "standard input -> standard output: WAV 32-bit float (as IN), 48000 Hz stereo, 0:00.4\n");
    Audio output;
    ASSERT_TRUE(host_testing::audioFromBytes(received, output));
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_TRUE(bitsOf(output.samples) == expected);
}

TEST_F(Pipes, StandardInputAndOutputAsFiles)
{
    const HostRun run = host_testing::runHost({"render", "-", "-", "--format", "FLAC", "--bits", "24"},
                                              {folder.path("in.wav"), folder.path("out.flac"), ""});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "standard input -> standard output: FLAC 24-bit (--bits 24), 48000 Hz stereo, 0:00.4\n");
    const Audio output = host_testing::readAudio(folder.path("out.flac"));
    EXPECT_EQ(output.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    // FLAC stores integers, so the float reference cannot match bit for bit. Format and length are
    // checked instead.
    EXPECT_EQ(output.frames(), 20000u);
}

// Standard output without --format: IN's container, or WAV from standard input, as the
// summary says.
struct ContainerCase {
    const char* name;
    int inputFormat;
    bool fromStandardInput;
    int written;
    // Part of a regular expression, so brackets that are meant literally are escaped.
    const char* summary;
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

// Pipes already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class StandardOutputContainer : public Pipes, public testing::WithParamInterface<ContainerCase> {};

TEST_P(StandardOutputContainer, FollowsIn)
{
    const ContainerCase& c = GetParam();
    Audio input;
    input.samples = host_testing::testSignal(4800, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("in.audio"), input, c.inputFormat);
    const HostRun run = host_testing::runHost({"render", c.fromStandardInput ? "-" : folder.path("in.audio"), "-"},
                                              {c.fromStandardInput ? folder.path("in.audio") : "", folder.path("out"), ""});
    ASSERT_EQ(run.status, 0) << run.err;
    // A named IN is shown with its path, which changes with the scratch folder, so the pattern
    // leaves the part before the file name open.
    EXPECT_TRUE(std::regex_match(run.err, std::regex(std::string("(standard input|.*/in\\.audio) -> standard output: ") +
                                                     c.summary + ", 48000 Hz stereo, 0:00.1\n")))
        << run.err;
    EXPECT_EQ(host_testing::readAudio(folder.path("out")).format, c.written);
}

// The third case is the odd one: FLAC on standard input comes out as WAV, yet keeps its 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardOutputContainer,
    testing::Values(
        ContainerCase{"FlacFile", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                      "FLAC 24-bit \\(as IN; container as IN's\\)"},
        ContainerCase{"ExtensibleWavFile", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, false, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
                      "WAV 16-bit \\(as IN; container as IN's\\), TPDF dither"},
        ContainerCase{"FlacFromStandardInput", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                      "WAV 16-bit \\(as IN; WAV as IN is - too\\), TPDF dither"}),
    host_testing::CaseName());

TEST_F(Pipes, StandardInputIntoANamedFile)
{
    const HostRun run = host_testing::runHost({"render", "-", folder.path("out.wav")}, {folder.path("in.wav"), "", ""});
    ASSERT_EQ(run.status, 0) << run.err;
    // With a named OUT, standard output stays empty and the summary still goes to standard error.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::regex_match(run.err, std::regex("standard input -> .*/out\\.wav: WAV 32-bit float .*\n"))) << run.err;
    EXPECT_TRUE(bitsOf(host_testing::readAudio(folder.path("out.wav")).samples) == expected);
}

// An endless stream is kept up to the bound the README states, then refused.
TEST(EndlessInput, StopsAtTwoGibibytes)
{
    // A plain test without the Pipes fixture, so the folder starts out empty and must be empty
    // again at the end.
    ScratchFolder folder;
    // /dev/zero has no end, so only the host's own bound of 2147483648 bytes can stop the reading.
    const HostRun run = host_testing::runHost({"render", "-", folder.path("out.wav")}, {"/dev/zero", "", ""});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "hollowtide-host: standard input is longer than 2 GiB, the most of a pipe this host keeps; "
                       "name the file as IN instead\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace
