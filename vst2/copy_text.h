// SPDX-License-Identifier: MIT
// Texts handed to a host go into buffers of a size the host does not pass along.
#pragma once

#include <cstddef>

namespace vst2 {

// At most maxChars characters and a NUL: maxChars + 1 bytes. A null source is empty.
inline void copyText(char* destination, const char* source, size_t maxChars)
{
    size_t n = 0;
    if (source != nullptr) {
        for (; n < maxChars && source[n] != '\0'; ++n) destination[n] = source[n];
    }
    destination[n] = '\0';
}

}  // namespace vst2
