// SPDX-License-Identifier: MIT
// Debian's LV2 tools on the bundle: lv2info lists every port as the parameter table
// describes it, and lv2apply renders a file through it as the VST 2.x build renders it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "lv2/ports.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"

namespace {

using namespace hollowtide;

// Runs the command through the shell and returns what it writes to standard output. A non-zero
// exit status fails the test with the command as its message. If no pipe opens, the text is empty.
std::string output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    // Reads to the end of the stream before pclose, so the tool can finish writing. The length
    // goes along with the buffer, which has no terminating zero.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

// lv2info's "Key: value" lines per port, continuation lines added to the key above them.
using PortFields = std::map<std::string, std::vector<std::string>>;

// Reads the listing by its indentation: one tab starts a port, two tabs start a key, and what is
// deeper or begins with a space belongs to the last key. A line such as "Minimum:  0.000000" under
// port 4 ends up as ports[4]["Minimum"] = {"0.000000"}.
std::map<int, PortFields> portsOf(const std::string& listing)
{
    std::map<int, PortFields> ports;
    // Points into the map. Inserting further ports doesn't move existing std::map entries, so it
    // stays valid.
    PortFields* port = nullptr;
    std::string key;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of('\t');
        // Skips lines that are empty or hold only tabs.
        if (start == std::string::npos) continue;
        const std::string text = line.substr(start);
        if (start == 1 && text.rfind("Port ", 0) == 0) {
            // stoi stops at the first character that isn't a digit, so "12:" gives 12.
            port = &ports[std::stoi(text.substr(5))];
            continue;
        }
        // Drops the description of the plug-in that precedes the first port.
        if (port == nullptr || start < 2) continue;
        const size_t colon = text.find(':');
        // The check for a leading space matters because a continued value can be a URI, whose
        // "http:" would otherwise be taken for a key.
        if (start == 2 && colon != std::string::npos && text[0] != ' ') {
            key = text.substr(0, colon);
            const size_t value = text.find_first_not_of(' ', colon + 1);
            if (value != std::string::npos) (*port)[key].push_back(text.substr(value));
            else (*port)[key];
        } else {
            const size_t value = text.find_first_not_of(' ');
            if (value != std::string::npos) (*port)[key].push_back(text.substr(value));
        }
    }
    return ports;
}

// Six decimals, as the listing prints its numbers: 0.5 becomes "0.500000". The limits are compared
// as text, so the format has to match exactly.
std::string fixed(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

TEST(DebianTools, Lv2infoListsEveryPortAsDescribed)
{
    const HOLLOWTIDE table;
    // Supplies the expected port numbers, so the test holds no parameter or meter indices of its
    // own.
    const lv2::PortLayout layout = lv2::PortLayout::of(table);
    const std::string listing = output(std::string(LV2INFO) + " " + lv2::kPluginUri);
    // The run of spaces is part of the match, as lv2info aligns its values in columns.
    EXPECT_NE(listing.find("Name:              HOLLOW TIDE"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Has latency:       yes, reported by port " + std::to_string(layout.latency)),
              std::string::npos);
    const std::map<int, PortFields> ports = portsOf(listing);
    // Fatal, because the lookups below use at(), which throws for a port that isn't there.
    ASSERT_EQ(ports.size(), layout.count);

    const char* audio[] = {"in_l", "in_r", "out_l", "out_r"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ports.at(i).at("Symbol"), std::vector<std::string>{audio[i]});

    const std::string core = "http://lv2plug.in/ns/lv2core#";
    for (int32_t i = 0; i < table.numParameters(); ++i) {
        const rad::ParamInfo& info = table.params[static_cast<size_t>(i)];
        SCOPED_TRACE(info.id);
        const PortFields& port = ports.at(static_cast<int>(layout.firstParameter) + i);
        EXPECT_EQ(port.at("Symbol"), std::vector<std::string>{info.id});
        EXPECT_EQ(port.at("Name"), std::vector<std::string>{info.name});
        EXPECT_EQ(port.at("Minimum"), std::vector<std::string>{fixed(info.min)});
        EXPECT_EQ(port.at("Maximum"), std::vector<std::string>{fixed(info.max)});
        EXPECT_EQ(port.at("Default"), std::vector<std::string>{fixed(info.defaultValue)});

        // Sets, because the order in which the tool lists properties doesn't matter. The key may
        // be missing for a port without properties, hence the count before at().
        std::set<std::string> properties;
        if (port.count("Properties") != 0) properties.insert(port.at("Properties").begin(), port.at("Properties").end());
        std::set<std::string> expected;
        if (info.kind == rad::ParamKind::Bool) expected.insert(core + "toggled");
        // A choice replaces the set with its two properties; the logarithmic one is added
        // afterwards, so it isn't lost.
        if (info.kind == rad::ParamKind::Choice) expected = {core + "integer", core + "enumeration"};
        if (info.log) expected.insert("http://lv2plug.in/ns/ext/port-props#logarithmic");
        EXPECT_EQ(properties, expected);

        std::set<std::string> points;
        if (port.count("Scale Points") != 0) points.insert(port.at("Scale Points").begin(), port.at("Scale Points").end());
        std::set<std::string> labels;
        // A choice's value is its index, so the third label is expected as 2 = "label". A
        // parameter without choices expects no scale points.
        for (size_t k = 0; k < info.choices.size(); ++k) labels.insert(std::to_string(k) + " = \"" + info.choices[k] + "\"");
        EXPECT_EQ(points, labels);
    }
    EXPECT_EQ(ports.at(static_cast<int>(layout.latency)).at("Symbol"), std::vector<std::string>{"latency"});
    EXPECT_EQ(ports.at(static_cast<int>(layout.control)).at("Symbol"), std::vector<std::string>{"control"});
    for (size_t m = 0; m < table.meters.size(); ++m) {
        const rad::GainMeter& meter = table.meters[m];
        const PortFields& port = ports.at(static_cast<int>(layout.firstMeter + m));
        EXPECT_EQ(port.at("Symbol"), std::vector<std::string>{meter.id});
        EXPECT_EQ(port.at("Minimum"), std::vector<std::string>{fixed(meter.minimumDb)});
        EXPECT_EQ(port.at("Maximum"), std::vector<std::string>{fixed(meter.maximumDb)});
        // A port has several types, one per line of the listing, so the test searches for the
        // output class instead of comparing the whole list.
        const std::vector<std::string>& types = port.at("Type");
        EXPECT_NE(std::find(types.begin(), types.end(), core + "OutputPort"), types.end()) << meter.id;
    }
}

// Half a second at kWavRate. writeWav takes this many frames from its input, which must therefore
// hold at least 48,000 floats.
constexpr int kFrames = 24000;
constexpr int kWavRate = 48000;

bool writeWav(const std::string& path, const std::vector<float>& interleaved)
{
    SF_INFO info = {};
    info.samplerate = kWavRate;
    info.channels = 2;
    // Float samples go through the file without being rounded to integers, which the exact
    // comparison at the end needs.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    // Counts frames, not single floats: a return of 24000 stands for 48,000 samples.
    const sf_count_t written = sf_writef_float(file, interleaved.data(), kFrames);
    sf_close(file);
    return written == kFrames;
}

// Returns an empty vector if the file can't be opened; the caller's size check then fails.
std::vector<float> readWav(const std::string& path)
{
    // libsndfile expects the format field to be zero when it opens such a file for reading, and
    // fills the struct itself.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, kWavRate);
    return samples;
}

// lv2apply hands the plug-in one frame per run and no transport.
std::vector<float> renderVst(const std::vector<float>& interleaved, const std::map<int32_t, float>& plains)
{
    const HOLLOWTIDE table;
    testing_support::FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect(library, testing_support::FakeHost::callback);
    std::vector<float> out(interleaved.size());
    if (effect.get() == nullptr) return out;
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kWavRate));
    effect.dispatch(vst2::effMainsChanged, 0, 1);
    for (const auto& [index, plain] : plains) {
        effect->setParameter(effect.get(), index, table.params[static_cast<size_t>(index)].toNormalized(plain));
    }
    for (size_t n = 0; n < static_cast<size_t>(kFrames); ++n) {
        // The frame is copied to a local array, so the const input can be passed as the non-const
        // pointers that the call takes.
        float in[2] = {interleaved[2 * n], interleaved[2 * n + 1]};
        float* inputs[2] = {&in[0], &in[1]};
        // Writes straight into the interleaved result, one float per channel.
        float* outputs[2] = {&out[2 * n], &out[2 * n + 1]};
        effect->processReplacing(effect.get(), inputs, outputs, 1);
    }
    return out;
}

TEST(DebianTools, Lv2applyRendersAFileAsTheVst2BuildDoes)
{
    std::vector<float> interleaved(2 * kFrames);
    for (size_t n = 0; n < static_cast<size_t>(kFrames); ++n) {
        // A repeatable sawtooth-like scatter between -0.55 and 0.55. For n = 1, 7919 % 2003 =
        // 1910, which gives about 0.499. The right channel uses another modulus and range, so the
        // channels differ.
        interleaved[2 * n] = 1.1f * static_cast<float>((n * 7919) % 2003) / 2003.0f - 0.55f;
        interleaved[2 * n + 1] = 0.8f * static_cast<float>((n * 104729) % 1999) / 1999.0f - 0.4f;
    }
    const std::string folder = testing::TempDir();
    const std::string in = folder + "hollowtide_lv2apply_in.wav";
    const std::string out = folder + "hollowtide_lv2apply_out.wav";
    ASSERT_TRUE(writeWav(in, interleaved));
    // Removes the result of an earlier run, which could otherwise be read as this one's if the
    // tool wrote nothing.
    std::remove(out.c_str());

    // One map feeds both the command line and renderVst, so the two sides can't drift apart.
    const std::map<int32_t, float> plains = {{kRunStopped, 1.0f}, {kRate, 4.0f}, {kDepth, 90.0f}, {kOutput, 3.0f},
                                             {kThreshold, -6.0f}};
    const HOLLOWTIDE table;
    std::string command = std::string(LV2APPLY) + " -i '" + in + "' -o '" + out + "'";
    for (const auto& [index, plain] : plains) {
        // to_string writes six decimals, such as "90.000000". The values above survive that
        // exactly; one with more decimals would reach the two builds as different numbers.
        command += " -c " + table.params[static_cast<size_t>(index)].id + " " + std::to_string(plain);
    }
    // The text isn't needed; the exit status is checked inside.
    output(command + " " + lv2::kPluginUri);

    const std::vector<float> rendered = readWav(out);
    const std::vector<float> expected = renderVst(interleaved, plains);
    ASSERT_EQ(rendered.size(), expected.size());
    EXPECT_TRUE(rendered == expected);
    // Guards against a pass in which neither build touched the audio.
    EXPECT_FALSE(rendered == interleaved);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

}  // namespace
