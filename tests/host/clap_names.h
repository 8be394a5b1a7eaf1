// SPDX-License-Identifier: MIT
// HOLLOW TIDE's CLAP build names its parameters by number and display name only: the
// options of a render written with the ids of its other builds, for the CLAP build.
#pragma once

#include <string>
#include <vector>

namespace host_testing {

// Each --set ID=TEXT and --at BEAT ID=TEXT with the parameter's CLAP name in place of an id
// that is not also its name (run_stopped is "Run Stopped").
std::vector<std::string> withClapNames(const std::vector<std::string>& options);

}  // namespace host_testing
