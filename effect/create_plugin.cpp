// SPDX-License-Identifier: MIT
#include "effect/hollowtide.h"

// Gives the framework a new HOLLOWTIDE, which the caller then owns.
std::unique_ptr<rad::Plugin> rad::createPlugin()
{
    return std::make_unique<HOLLOWTIDE>();
}
