// SPDX-License-Identifier: MIT
#include "tests/host/clap_names.h"

#include <map>

namespace host_testing {

// Works on a copy of the options, replacing the part before '=' in the setting that follows each
// --set or --at.
std::vector<std::string> withClapNames(const std::vector<std::string>& options)
{
    static const std::map<std::string, std::string> names = {
        {"run_stopped", "Run Stopped"}, {"pump_on", "Pump On"},        {"limiter", "W1 On"},
        {"threshold", "W1 Threshold"},  {"ceiling", "W1 Ceiling"},     {"release", "W1 Release"},
        {"smoothing", "Smooth"}};
    std::vector<std::string> renamed = options;
    for (size_t k = 0; k < renamed.size(); ++k) {
        // --at has its beat in between, hence k + 2. The size stands for "no setting here", and
        // the next line also skips an option cut short.
        const size_t setting = renamed[k] == "--set" ? k + 1 : renamed[k] == "--at" ? k + 2 : renamed.size();
        if (setting >= renamed.size()) continue;
        std::string& text = renamed[setting];
        const size_t equals = text.find('=');
        const std::string id = text.substr(0, equals);
        // point_3=0.5 becomes "Point 3=0.5"; other unlisted ids stay.
        if (const auto name = names.find(id); name != names.end()) text = name->second + text.substr(equals);
        else if (id.rfind("point_", 0) == 0) text = "Point " + id.substr(6) + text.substr(equals);
    }
    return renamed;
}

}  // namespace host_testing
