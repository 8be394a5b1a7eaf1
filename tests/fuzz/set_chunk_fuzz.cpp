// SPDX-License-Identifier: MIT
// A state chunk, built from the input in the plug-in's own layout (its ids, lying counts
// and sizes, numbers that break arithmetic) or any bytes: refused, or taken with every
// value normalized, and what was taken saves and loads back to the same values. The
// input's last byte chooses: odd, a built chunk; even, the bytes before it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/structured_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data, data + size - 1);
    if ((data[size - 1] & 1) != 0) {
        FuzzedDataProvider input(data, size - 1);
        bytes = fuzzing::stateChunk(input);
    }
    reliability::Session session(VSTPluginMain);
    const bool accepted = session.load(bytes);
    fuzzing::expectNormalizedValues(session);
    if (accepted) {
        const std::vector<uint32_t> taken = session.valueBits();
        reliability::Session again(VSTPluginMain);
        if (!again.load(session.chunk()) || again.valueBits() != taken) std::abort();
    }
    return 0;
}
