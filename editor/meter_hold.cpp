// SPDX-License-Identifier: MIT
#include "editor/meter_hold.h"

namespace editor {

// A reading equal to the held peak restarts the hold, and a falling peak stops at the bar.
void MeterHold::tick(float fill)
{
    current = fill;
    if (fill >= held) {
        held = fill;
        ticksLeft = kHoldTicks;
    } else if (ticksLeft > 0) {
        --ticksLeft;
    } else {
        const float fallen = held - kFallPerTick;
        held = fallen > fill ? fallen : fill;
    }
}

}  // namespace editor
