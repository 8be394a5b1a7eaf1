// SPDX-License-Identifier: MIT
// A meter's bar with a short peak hold, in ticks of the editor's timer (30 a second): the
// bar follows each reading, the held peak stays at the furthest reading for kHoldTicks and
// then falls back at kFallPerTick of the meter's range a tick.
#pragma once

#include <cstdint>

namespace editor {

class MeterHold {
public:
    static constexpr int32_t kHoldTicks = 45;
    static constexpr float kFallPerTick = 0.02f;

    // A reading as the share of the meter's range that the bar fills, 0 to 1.
    void tick(float fill);
    float fill() const { return current; }
    float peak() const { return held; }

private:
    float current = 0.0f;
    float held = 0.0f;
    int32_t ticksLeft = 0;
};

}  // namespace editor
