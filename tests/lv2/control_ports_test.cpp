// SPDX-License-Identifier: MIT
// Control ports as hosts lay them out: one array for all (read as one span), a float of
// their own each, and a port moved out of the array and back, connected before the block
// or between blocks. A value moved at its port reaches its parameter, and only it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effect/hollowtide.h"
#include "lv2/instance.h"
#include "tests/lv2/in_process_plugin.h"
#include "tests/lv2/lv2_host.h"

namespace {

using namespace hollowtide;

// Each case gets a fresh in-process plug-in, has its parameter ports connected as the layout asks,
// and runs a block so that the parameters settle. The test then records all parameters, moves one
// port's value to an end of its range and runs again. Connecting and moving both go through
// valueOf, which alone decides the float that a port reads.
enum class Layout { OneArray, Spread, OneMovedOut, OneMovedOutAndBack, FirstMovedOut, LastMovedOut };

TEST(Lv2ControlPorts, AMovedValueReachesItsParameterWhateverTheLayout)
{
    struct Case {
        const char* what;
        Layout layout;
        int32_t moved;  // the parameter whose port's value moves
    };
    const Case cases[] = {
        {"one array, the first port", Layout::OneArray, 0},
        {"one array, a port in the last four", Layout::OneArray, kNumParams - 2},
        {"one array, the last port", Layout::OneArray, kNumParams - 1},
        {"a float of its own each", Layout::Spread, kThreshold},
        {"the moved port out of the array", Layout::OneMovedOut, kDepth},
        {"a port out of the array and back", Layout::OneMovedOutAndBack, kDepth},
        {"the first port out of the array", Layout::FirstMovedOut, 0},
        {"the last port out of the array", Layout::LastMovedOut, kNumParams - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv2_testing::UridMap map;
        lv2_testing::InProcessPlugin plugin(map);
        ASSERT_NE(plugin.handle, nullptr);
        // The descriptor's handle is an lv2::Instance, so this cast reaches the effect behind the
        // ports and lets the test read what really arrived there.
        const rad::Plugin& effect = *static_cast<lv2::Instance*>(plugin.handle)->plugin;
        // Only the even elements are connected, parameter 3 at element 6 for instance, so no two
        // ports are neighbours in memory.
        std::vector<float> spread(2 * kNumParams);
        float own = 0.0f;
        const auto connect = [&](int32_t parameter, float* value) {
            plugin.descriptor->connect_port(plugin.handle, plugin.layout.firstParameter + static_cast<uint32_t>(parameter),
                                            value);
        };
        // OneMovedOutAndBack is not among the moved ones: its port ends up in the array again, so
        // that is where its value must be changed.
        const auto valueOf = [&](int32_t parameter) -> float& {
            if (c.layout == Layout::Spread) return spread[2 * static_cast<size_t>(parameter)];
            const bool movedOut = (c.layout == Layout::OneMovedOut && parameter == kDepth) ||
                                  (c.layout == Layout::FirstMovedOut && parameter == 0) ||
                                  (c.layout == Layout::LastMovedOut && parameter == kNumParams - 1);
            return movedOut ? own : plugin.controls[static_cast<size_t>(parameter)];
        };
        for (int32_t i = 0; i < kNumParams; ++i) {
            spread[2 * static_cast<size_t>(i)] = plugin.controls[static_cast<size_t>(i)];
            // The separate float takes over the default of the port it replaces, or the parameter
            // would start from 0.
            if (&valueOf(i) == &own) own = plugin.controls[static_cast<size_t>(i)];
            connect(i, &valueOf(i));
        }
        if (c.layout == Layout::OneMovedOutAndBack) {
            connect(kDepth, &own);
            // A block has to run while the port is away, or the second connection would replace
            // the first unseen.
            plugin.run(16);
            connect(kDepth, &plugin.controls[kDepth]);
        }
        plugin.run(16);
        std::vector<float> before(kNumParams);
        for (int32_t i = 0; i < kNumParams; ++i) before[static_cast<size_t>(i)] = effect.getParameterPlain(i);

        const rad::ParamInfo& info = effect.params[static_cast<size_t>(c.moved)];
        float& port = valueOf(c.moved);
        // The port goes to the maximum, or to the minimum if it is there already, so the value
        // really changes: in a range of 0 to 1, 0.4 becomes 1 and 1 becomes 0.
        port = port == info.max ? info.min : info.max;
        plugin.run(16);
        for (int32_t i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(effect.getParameterPlain(i), i == c.moved ? port : before[static_cast<size_t>(i)]) << "parameter " << i;
        }
    }
}

}  // namespace
