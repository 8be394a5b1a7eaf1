// SPDX-License-Identifier: MIT
// The fuzz targets' input, read in order, little-endian; what is missing at its end reads
// as zeros.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

private:
    const uint8_t* next;
    size_t left;
};

}  // namespace fuzzing
