// A host-side buffer filled with a pattern, so that a test sees every byte the plug-in
// wrote into it and every byte it left alone.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace dispatcher_testing
