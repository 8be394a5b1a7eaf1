// SPDX-License-Identifier: MIT
// Any bytes as a state chunk: refused, or taken with every value normalized, and what
// was taken saves and loads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reliability::Session session(VSTPluginMain);
    std::vector<uint8_t> bytes(data, data + size);
    const bool accepted = session.load(bytes);
    fuzzing::expectNormalizedValues(session);
    if (accepted) {
        const std::vector<uint32_t> taken = session.valueBits();
        reliability::Session again(VSTPluginMain);
        if (!again.load(session.chunk()) || again.valueBits() != taken) std::abort();
    }
    return 0;
}
