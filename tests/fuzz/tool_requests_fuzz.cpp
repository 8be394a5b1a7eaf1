// SPDX-License-Identifier: MIT
// Vendor requests with any code, type and content, each against a host buffer of the
// size its request is documented to use.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"

namespace {

constexpr int32_t kMpcs = 0x4D506373;
constexpr int32_t kMpes = 0x4D504573;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    reliability::Session session(VSTPluginMain);
    while (input.remaining_bytes() > 0) {
        const uint8_t pick = input.ConsumeIntegral<uint8_t>();
        const int32_t code = pick < 100 ? kMpcs : pick < 200 ? kMpes : input.ConsumeIntegral<int32_t>();
        const intptr_t type = input.ConsumeBool() ? input.ConsumeIntegralInRange<intptr_t>(-1, 4)
                                                  : input.ConsumeIntegral<intptr_t>();
        // Room for the largest documented request: the bulk set's count and 23 values,
        // the 64-byte MPE record, a text pointer; filled from the input.
        std::vector<uint8_t> buffer(4 + 4 * reliability::kNumParams + 64, 0);
        const std::vector<uint8_t> content = input.ConsumeBytes<uint8_t>(buffer.size());
        if (!content.empty()) std::memcpy(buffer.data(), content.data(), content.size());
        if (code == kMpcs && type == 2 && input.ConsumeBool()) {
            const int32_t count = reliability::kNumParams;
            std::memcpy(buffer.data(), &count, sizeof count);
        }
        void* ptr = input.ConsumeIntegralInRange<int>(0, 15) == 0 ? nullptr : buffer.data();
        const intptr_t answer = session.dispatch(vst2::effVendorSpecific, code, type, ptr);
        if (code == kMpcs && static_cast<int32_t>(type) == 1 && ptr != nullptr) {
            const char* text = nullptr;
            std::memcpy(&text, buffer.data(), sizeof text);
            if (text == nullptr || static_cast<intptr_t>(std::strlen(text)) != answer) std::abort();
        }
        fuzzing::expectNormalizedValues(session);
    }
    return 0;
}
