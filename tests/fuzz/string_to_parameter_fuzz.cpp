// SPDX-License-Identifier: MIT
// Any text typed into any parameter: refused with the value kept, or stored normalized.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    reliability::Session session(VSTPluginMain);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first byte picks a parameter, or all of them in turn.
    const int32_t first = data[0] < reliability::kNumParams ? data[0] : 0;
    const int32_t last = data[0] < reliability::kNumParams ? data[0] : reliability::kNumParams - 1;
    for (int32_t index = first; index <= last; ++index) {
        const float before = session.get(index);
        const intptr_t answer =
            session.dispatch(vst2::effString2Parameter, index, 0, const_cast<char*>(text.c_str()));
        if (answer == 0 && session.get(index) != before) std::abort();
        char display[64];
        session.dispatch(vst2::effGetParamDisplay, index, 0, display);
    }
    fuzzing::expectNormalizedValues(session);
    return 0;
}
