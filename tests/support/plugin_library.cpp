// SPDX-License-Identifier: MIT
#include "tests/support/plugin_library.h"

#include <gtest/gtest.h>

#include "host/loading/load_error.h"

namespace testing_support {

// Loads the library under test and takes its entry; a LoadError becomes a test failure and leaves
// entry null.
PluginLibrary::PluginLibrary()
{
    try {
        library = std::make_unique<host::PluginLibrary>(HOLLOWTIDE_LIBRARY);
        entry = library->entry();
    } catch (const host::LoadError& error) {
        ADD_FAILURE() << error.what();
    }
}

}  // namespace testing_support
