// SPDX-License-Identifier: MIT
#include "host/formats/open_plugin.h"

#include <filesystem>
#include <system_error>

#include "host/formats/clap/clap_library.h"
#include "host/formats/clap/clap_session.h"
#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/lv2/lv2_session.h"
#include "host/formats/vst2/vst2_session.h"
#include "host/formats/vst3/vst3_module.h"
#include "host/formats/vst3/vst3_session.h"
#include "host/session/own_plugin.h"

namespace host {

// Hands the request to the session maker of the first format whose name test accepts it, and to
// VST 2.x when none does. The bundle test has to come before the LV2 one: a .vst3 bundle is a
// folder, and the LV2 test takes folders too.
PluginSession openPlugin(const std::string& plugin, double sampleRate, int32_t blockSize,
                         const TransportSettings& transport)
{
    if (namesVst3Bundle(plugin)) return vst3Session(plugin, sampleRate, blockSize, transport);
    if (namesLv2Plugin(plugin)) return lv2Session(plugin, sampleRate, blockSize, transport);
    if (namesClapPlugin(plugin)) return clapSession(plugin, sampleRate, blockSize, transport);
    return vst2Session(plugin, sampleRate, blockSize, transport);
}

bool namesAnotherPluginById(const std::string& plugin)
{
    std::error_code error;
    // A folder passes the LV2 test as well but is a path, so it is ruled out here.
    return namesLv2Plugin(plugin) && !std::filesystem::is_directory(plugin, error) && plugin != kOwnLv2Uri;
}

}  // namespace host
