// SPDX-License-Identifier: MIT
// A host-side buffer filled with a pattern, so that a test sees every byte the plug-in
// wrote into it and every byte it left alone.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vst2/interface.h"

namespace dispatcher_testing {

constexpr unsigned char kFill = 0xA5;

struct HostBuffer {
    explicit HostBuffer(size_t size = 128) : bytes(size, kFill) {}
    void* ptr() { return bytes.data(); }
    std::vector<unsigned char> bytes;
};

inline ::testing::AssertionResult untouched(const HostBuffer& buffer)
{
    for (size_t i = 0; i < buffer.bytes.size(); ++i) {
        if (buffer.bytes[i] != kFill) return ::testing::AssertionFailure() << "byte " << i << " was written";
    }
    return ::testing::AssertionSuccess();
}

// The text and one NUL at the start; every byte after them still holds the pattern.
inline ::testing::AssertionResult holdsText(const HostBuffer& buffer, const std::string& expected)
{
    const size_t written = expected.size() + 1;
    if (buffer.bytes.size() < written) return ::testing::AssertionFailure() << "buffer too small";
    if (std::memcmp(buffer.bytes.data(), expected.c_str(), written) != 0) {
        const auto* text = reinterpret_cast<const char*>(buffer.bytes.data());
        return ::testing::AssertionFailure() << "holds \"" << std::string(text, strnlen(text, buffer.bytes.size()))
                                             << "\", expected \"" << expected << "\"";
    }
    for (size_t i = written; i < buffer.bytes.size(); ++i) {
        if (buffer.bytes[i] != kFill) return ::testing::AssertionFailure() << "byte " << i << " was written";
    }
    return ::testing::AssertionSuccess();
}

struct PinCase {
    int32_t opcode;
    int32_t index;
    const char* label;  // null: refused
    const char* shortLabel;
    int32_t flags;
};

// Asks for each pin through effect.dispatch: a refusal leaves the record untouched, an
// answer fills the whole record, and a null record is always refused.
template <typename Effect>
void expectPinAnswers(Effect& effect, const std::vector<PinCase>& cases)
{
    for (const PinCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opcode " << c.opcode << " pin " << c.index);
        HostBuffer record(sizeof(vst2::VstPinProperties));
        EXPECT_EQ(effect.dispatch(c.opcode, c.index, 0, nullptr), 0);
        if (c.label == nullptr) {
            EXPECT_EQ(effect.dispatch(c.opcode, c.index, 0, record.ptr()), 0);
            EXPECT_TRUE(untouched(record));
            continue;
        }
        vst2::VstPinProperties expected;
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, c.label);
        std::strcpy(expected.shortLabel, c.shortLabel);
        expected.flags = c.flags;
        EXPECT_EQ(effect.dispatch(c.opcode, c.index, 0, record.ptr()), 1);
        EXPECT_EQ(std::memcmp(record.ptr(), &expected, sizeof expected), 0);
    }
}

}  // namespace dispatcher_testing
