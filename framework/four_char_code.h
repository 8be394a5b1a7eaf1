// SPDX-License-Identifier: MIT
// Four-character identifiers packed into 32 bits, the first character in the most
// significant byte.
#pragma once

#include <cstdint>

namespace rad {

constexpr int32_t fourCharCode(const char (&code)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

}  // namespace rad
