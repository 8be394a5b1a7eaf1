// SPDX-License-Identifier: MIT
#include "host/formats/lv2/lv2_session.h"

#include <memory>

#include "host/formats/lv2/lv2_info.h"
#include "host/formats/lv2/lv2_plugin.h"
#include "host/session/format_session.h"
#include "host/session/own_plugin.h"
#include "host/text/failure.h"

namespace host {

PluginSession lv2Session(const std::string& plugin, double sampleRate, int32_t blockSize,
                         const TransportSettings& transport)
{
    const auto owner = std::make_shared<Lv2Plugin>(plugin, sampleRate, blockSize, transport);
    Lv2Plugin& lv2 = *owner;
    PluginSession session = formatSession(owner);
    session.identity = {lv2Name(lv2), lv2.uri() == kOwnLv2Uri};
    session.setNormalized = [](const Parameter& parameter, const std::string&, OutOfRange) -> std::string {
        throw Failure(kExitUsage, "--set-normalized " + parameter.key() +
                                      ": an LV2 port has no host value; give its plain value with --set");
    };
    session.display = [&lv2](const Parameter& parameter) { return lv2Display(lv2, static_cast<size_t>(parameter.index)); };
    session.presets = [&lv2] { return lv2Presets(lv2); };
    session.report = [&lv2, plugin](const ReportRequest& request) { return lv2Report(lv2, plugin, request); };
    return session;
}

}  // namespace host
