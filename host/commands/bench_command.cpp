// SPDX-License-Identifier: MIT
#include "host/commands/bench_command.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "host/commands/bench_signals.h"
#include "host/commands/threshold_setting.h"
#include "host/formats/open_plugin.h"
#include "host/session/plugin_session.h"
#include "host/text/failure.h"

namespace host {
namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One core for the whole run, so that every plug-in meets the same caches and clock.
void pinToThisCore()
{
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// The plug-in switched on at 48 kHz for blocks of up to maxBlock frames, its transport
// playing; throws Failure or LoadError when it cannot be timed.
PluginSession openStereo(const std::string& path, int32_t maxBlock)
{
    PluginSession session =
        openPlugin(path, measuring::kSampleRate, maxBlock, TransportSettings{measuring::kTempo, 0.0, true, Positions::Quick});
    if (session.inputs < 2 || session.outputs < 2) throw Failure(kExitBadPlugin, path + ": not a stereo effect");
    if (!session.process) throw Failure(kExitBadPlugin, path + ": it processes no audio");
    session.start();
    return session;
}

struct Contender {
    std::string name;
    PluginSession session;
    std::unique_ptr<measuring::SignalBuffers> buffers;
    std::vector<double> nanosPerFrame;
    std::vector<double> ratios;
};

double timeRun(Contender& c, int32_t block, int32_t frames)
{
    const BlockProcess process = c.session.process;
    measuring::SignalBuffers& buffers = *c.buffers;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < frames; done += block) {
        process(buffers.in, buffers.out, block);
        buffers.advance(block);
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

}  // namespace

void runBench(const BenchOptions& options, std::FILE* out)
{
    std::vector<measuring::Signal> signals;
    for (const std::string& name : options.signals) {
        measuring::Signal signal;
        if (!measuring::parseSignal(name, signal)) throw Failure(kExitUsage, "unknown signal " + name);
        signals.push_back(signal);
    }
    // Every plug-in is opened once before the table starts, so that one that cannot be
    // read or used ends the command before anything is printed.
    for (const std::string& path : options.plugins) openStereo(path, options.blocks.front());
    pinToThisCore();
    std::fprintf(out, "%-28s %6s %-9s %12s %10s\n", "plug-in", "block", "signal", "ns/frame", "x first");
    const size_t perSignal = options.plugins.size();
    for (const int32_t block : options.blocks) {
        // One contender per signal and plug-in, the reference first for each signal.
        std::vector<std::unique_ptr<Contender>> contenders;
        for (const measuring::Signal signal : signals) {
            for (const std::string& path : options.plugins) {
                auto c = std::make_unique<Contender>();
                c->name = path.substr(path.find_last_of('/') + 1);
                c->session = openStereo(path, block);
                if (lowerThresholds(c->session, options.thresholdDb) == 0 && contenders.size() % perSignal > 0 &&
                    signal == signals.front()) {
                    std::fprintf(stderr, "note: %s has no threshold parameter; it runs as it is\n", path.c_str());
                }
                c->buffers = std::make_unique<measuring::SignalBuffers>(signal, block);
                timeRun(*c, block, 24000);  // half a second to settle
                contenders.push_back(std::move(c));
            }
        }
        const int32_t frames = std::max(options.framesPerRun / block, 1) * block;
        const size_t count = contenders.size();
        for (int round = 0; round < options.rounds; ++round) {
            // Each round starts with another contender, so that none always runs first.
            for (size_t k = 0; k < count; ++k) {
                Contender& c = *contenders[(k + static_cast<size_t>(round)) % count];
                c.nanosPerFrame.push_back(timeRun(c, block, frames));
            }
            for (size_t k = 0; k < count; ++k) {
                const double reference = contenders[k - k % perSignal]->nanosPerFrame.back();
                contenders[k]->ratios.push_back(contenders[k]->nanosPerFrame.back() / reference);
            }
        }
        for (size_t k = 0; k < count; ++k) {
            const Contender& c = *contenders[k];
            std::fprintf(out, "%-28s %6d %-9s %12.2f %10.2f\n", c.name.c_str(), block,
                         options.signals[k / perSignal].c_str(), median(c.nanosPerFrame), median(c.ratios));
        }
    }
}

}  // namespace host
