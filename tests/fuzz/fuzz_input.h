// SPDX-License-Identifier: MIT
// The fuzz targets' input, read in order, little-endian; what is missing at its end reads
// as zeros.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzzing {

class Input {
public:
    Input(const uint8_t* bytes, size_t size) : next(bytes), left(size) {}
    bool empty() const { return left == 0; }
    template <typename T>
    T take()
    {
        T value{};
        const size_t count = std::min(sizeof(T), left);
        std::memcpy(&value, next, count);
        next += count;
        left -= count;
        return value;
    }

    // A length-prefixed piece of the input, for a builder of its own.
    std::vector<uint8_t> takeBlock()
    {
        const size_t length = std::min<size_t>(take<uint16_t>(), left);
        std::vector<uint8_t> block(next, next + length);
        next += length;
        left -= length;
        return block;
    }

private:
    const uint8_t* next;
    size_t left;
};

}  // namespace fuzzing
