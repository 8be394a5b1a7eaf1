// SPDX-License-Identifier: MIT
// Counts the heap allocations made while counting is on, through the replaced global
// operator new of the effect's test binary.
#pragma once

namespace effect_tests {

void countAllocations(bool on);
int allocationCount();

}  // namespace effect_tests
