// SPDX-License-Identifier: MIT
// Cairo and fontconfig keep what they learn of the fonts for the life of the process; the
// tests free it when they end, so that the leak checker sees only what the editor keeps.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCaches final : public testing::Environment {
public:
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

[[maybe_unused]] testing::Environment* const fontCaches = testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
