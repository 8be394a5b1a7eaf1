// SPDX-License-Identifier: MIT
#include "tests/support/fake_host.h"

namespace testing_support {
namespace {
// The callback carries no context of its own, so this pointer is how it finds its host;
// constructing a second host redirects calls to that one.
FakeHost* activeHost = nullptr;
}

FakeHost::FakeHost() { activeHost = this; }

FakeHost::~FakeHost()
{
    // With hosts A then B, destroying A leaves B answering; destroying B leaves null rather than
    // A, and the callback then returns 0.
    if (activeHost == this) activeHost = nullptr;
}

int FakeHost::countOf(int32_t opcode) const
{
    int count = 0;
    for (const HostCall& call : calls) count += call.opcode == opcode ? 1 : 0;
    return count;
}

intptr_t FakeHost::callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                            float opt)
{
    FakeHost* host = activeHost;
    if (host == nullptr) return 0;
    // Recorded before the switch, so countOf also sees requests answered with 0. The ptr is kept
    // as passed and may dangle once the call is over.
    host->calls.push_back({effect, opcode, index, value, ptr, opt});
    switch (opcode) {
    case vst2::audioMasterVersion:
        return host->versionAnswer;
    case vst2::audioMasterGetTime:
        return host->hasTransport ? reinterpret_cast<intptr_t>(&host->timeInfo) : 0;
    case vst2::audioMasterProcessEvents: {
        const auto* events = static_cast<const vst2::VstEvents*>(ptr);
        std::vector<vst2::VstMidiEvent> copied;
        for (int32_t i = 0; i < events->numEvents; ++i) {
            copied.push_back(*reinterpret_cast<const vst2::VstMidiEvent*>(events->events[i]));
        }
        host->receivedEvents.push_back(copied);
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace testing_support
