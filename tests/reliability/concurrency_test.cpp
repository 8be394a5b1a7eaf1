// SPDX-License-Identifier: MIT
// A host automates from several threads while its audio thread runs: parameter writes,
// texts, state chunks, programs and the tools' bulk value set all land between or during
// blocks. Built with ThreadSanitizer this test also proves the hand-over free of races.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/session.h"
#include "tests/support/plugin_library.h"

namespace {

using reliability::kNumParams;
using reliability::Session;

constexpr int32_t kMpcs = 0x4D506373;
constexpr int32_t kSetAllPlain = 2;
constexpr int kBlocks = 4000;

// A value no other writer of this test stores: an odd multiple of 2^-25, where the
// automation writes multiples of 2^-24 and the texts and plain values give round numbers.
const float kPoison = 14235187.0f / 33554432.0f;

// Texts that every parameter accepts: labels, switch words, numbers inside the ranges.
const char* const kTexts[kNumParams][2] = {
    {"-6", "3.5"},     {"10", "90"},     {"1/8T", "1/1"},   {"Hard", "Custom"}, {"0", "40"},  {"10", "55.5"},
    {"25", "100"},     {"0.5", "20"},    {"33", "100"},     {"On", "off"},      {"Off", "on"}, {"On", "Off"},
    {"-12", "0"},      {"-6", "-0.5"},   {"10", "1000"},    {"0", "50"},        {"1", "99"},  {"12.5", "87.5"},
    {"40", "60"},      {"70", "30"},     {"91", "9"},       {"100", "0"},       {"100", "50"},
};

std::vector<uint8_t> chunkOf(const testing_support::PluginLibrary& library, const std::vector<float>& values)
{
    Session scratch(library.entry);
    for (int32_t i = 0; i < kNumParams; ++i) scratch.set(i, values[static_cast<size_t>(i)]);
    return scratch.chunk();
}

TEST(Concurrency, HostThreadsChangeEverythingWhileBlocksRun)
{
    testing_support::PluginLibrary library;
    Session session(library.entry);
    ASSERT_NE(session.effect, nullptr);
    session.start(48000.0f, 1024);

    reliability::RandomHost setup(11, false);
    std::vector<std::vector<float>> chunkValues;
    std::vector<std::vector<uint8_t>> chunks;
    for (int k = 0; k < 8; ++k) {
        std::vector<float> values(kNumParams);
        for (float& v : values) v = setup.unit();
        chunks.push_back(chunkOf(library, values));
        chunkValues.push_back(values);
    }
    // Broken off inside its last entry: refused, so none of its values may ever show.
    std::vector<uint8_t> broken = chunkOf(library, std::vector<float>(kNumParams, kPoison));
    broken.resize(broken.size() - 7);

    std::atomic<bool> stop{false};
    std::atomic<int> finishedBlocks{0};
    std::atomic<int> badSamples{0}, poisonSeen{0}, refusedValid{0}, acceptedBroken{0};

    std::thread audio([&] {
        reliability::RandomHost random(12, true);
        std::vector<float> left(1024), right(1024);
        for (int b = 0; b < kBlocks || !stop.load(); ++b) {
            const auto frames = static_cast<int32_t>(1 + random.below(1024));
            for (int32_t n = 0; n < frames; ++n) {
                left[static_cast<size_t>(n)] = (random.unit() - 0.5f) * 8.0f;
                right[static_cast<size_t>(n)] = (random.unit() - 0.5f) * 8.0f;
            }
            random.transport(session.host, frames, 48000.0);
            float* channels[2] = {left.data(), right.data()};
            session.process(channels, channels, frames);
            for (int32_t n = 0; n < frames; ++n) {
                if (!std::isfinite(left[static_cast<size_t>(n)]) || !std::isfinite(right[static_cast<size_t>(n)])) {
                    ++badSamples;
                }
            }
            finishedBlocks.store(b + 1);
        }
    });
    std::vector<std::thread> hosts;
    hosts.emplace_back([&] {
        reliability::RandomHost random(13, false);
        while (finishedBlocks.load() < kBlocks) {
            session.set(static_cast<int32_t>(random.below(kNumParams)), random.unit());
        }
    });
    hosts.emplace_back([&] {
        for (uint32_t i = 0; finishedBlocks.load() < kBlocks; ++i) {
            const auto index = static_cast<int32_t>(i % kNumParams);
            session.dispatch(vst2::effString2Parameter, index, 0, const_cast<char*>(kTexts[index][(i / kNumParams) % 2]));
        }
    });
    hosts.emplace_back([&] {
        for (uint32_t i = 0; finishedBlocks.load() < kBlocks; ++i) {
            if (!session.load(chunks[i % chunks.size()])) ++refusedValid;
            if (session.load(broken)) ++acceptedBroken;
            session.dispatch(vst2::effSetProgram, 0, static_cast<intptr_t>(i % 3));
            const std::vector<uint8_t> saved = session.chunk();
            if (saved.size() != chunks[0].size()) ++refusedValid;
        }
    });
    hosts.emplace_back([&] {
        struct {
            int32_t count = kNumParams;
            float values[kNumParams];
        } bulk;
        for (uint32_t i = 0; finishedBlocks.load() < kBlocks; ++i) {
            for (int32_t p = 0; p < kNumParams; ++p) bulk.values[p] = static_cast<float>((i + static_cast<uint32_t>(p)) % 13);
            session.dispatch(vst2::effVendorSpecific, kMpcs, kSetAllPlain, &bulk);
        }
    });
    hosts.emplace_back([&] {
        while (finishedBlocks.load() < kBlocks) {
            for (int32_t i = 0; i < kNumParams; ++i) {
                const float value = session.get(i);
                if (std::memcmp(&value, &kPoison, sizeof value) == 0) ++poisonSeen;
            }
        }
    });
    for (std::thread& host : hosts) host.join();

    // With the other host threads quiet, each chunk lands whole while blocks go on.
    for (size_t k = 0; k < chunks.size(); ++k) {
        ASSERT_TRUE(session.load(chunks[k]));
        for (int32_t i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(session.get(i), chunkValues[k][static_cast<size_t>(i)]) << "chunk " << k << " parameter " << i;
        }
    }
    stop.store(true);
    audio.join();

    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_EQ(poisonSeen.load(), 0);
    EXPECT_EQ(refusedValid.load(), 0);
    EXPECT_EQ(acceptedBroken.load(), 0);
}

}  // namespace
