// SPDX-License-Identifier: MIT
// The build tree whose hollowtide-host and files the tests run, named by the CTest test's
// environment: HOLLOWTIDE_HOST, HOLLOWTIDE_EMULATOR (empty on the build machine), the
// libraries and bundle that the host loads. This program is built for the build machine
// and drives every target's host from it, so that no process under qemu-user forks (its
// forked children can hang before their first instruction on some kernels).
#pragma once

#include <string>

namespace host_testing {

// The variable's value; a test run without it fails, saying which one is missing.
std::string underTest(const char* variable);

// The host runs under an emulator: it is another target's, and the build machine's own
// plug-ins are not for it.
bool hostIsEmulated();

}  // namespace host_testing
