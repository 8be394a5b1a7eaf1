// SPDX-License-Identifier: MIT
// A CLAP host for tests: loads the built hollowtide.clap as a host does, offers a host
// record whose extensions it counts the plug-in's calls to, and builds the event lists,
// buffers and streams that process and state take.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clap/interface.h"

namespace clap_testing {

// The library, opened and its entry initialised; deinitialised and closed at the end.
class Library {
public:
    explicit Library(const char* path = HOLLOWTIDE_CLAP_LIBRARY);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const clap::PluginFactory* pluginFactory() const;
    const clap::PresetDiscoveryFactory* presetFactory() const;

    void* handle = nullptr;
    const clap::PluginEntry* entry = nullptr;
    bool initialised = false;
};

// The host record. With offersExtensions false it answers every extension with null, as a
// scanner's throw-away instance sees its host.
struct HostRecord {
    explicit HostRecord(bool offersExtensions = true);
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    clap::Host host = {};
    bool offersExtensions;
    int extensionQueries = 0;
    std::vector<uint32_t> rescans;
    std::vector<std::string> presetsLoaded;  // load keys
    std::vector<std::string> presetErrors;
    clap::HostParams params = {};
    clap::HostPresetLoad presetLoad = {};
    int flushRequests = 0;
    // The timers and descriptors registered, for the test to fire; offered with the other
    // extensions, unless the test says not.
    bool offersTimersAndDescriptors = true;
    clap::HostTimerSupport timerSupport = {};
    clap::HostPosixFdSupport posixFdSupport = {};
    std::vector<clap::Id> timers;
    std::vector<uint32_t> timerPeriods;
    std::vector<int> descriptors;
};

// A list of input events, each stored whole; get hands them out in the order added.
class EventList {
public:
    EventList();
    void add(const void* event, size_t size);
    void paramValue(uint32_t time, clap::Id id, double value, uint16_t space = clap::kCoreEventSpace);
    void transport(uint32_t time, const clap::EventTransport& position);
    void clear() { events.clear(); }
    const clap::InputEvents* list() const { return &record; }

private:
    std::vector<std::vector<uint64_t>> events;  // 8-byte aligned storage
    clap::InputEvents record = {};
};

// Accepts every output event and counts them, keeping the first parameter values among
// them in room of its own, so that a push never allocates. One that refuses takes nothing.
struct OutputList {
    explicit OutputList(bool refuses = false);
    clap::OutputEvents record = {};
    int pushed = 0;
    bool refuses;
    std::array<clap::EventParamValue, 8> values = {};
    size_t valueCount = 0;
    // The first events' types, and the parameter of each gesture or value among them.
    std::array<uint16_t, 16> types = {};
    std::array<clap::Id, 16> typeParams = {};
    size_t typeCount = 0;
};

// The transport at a block's start, as hosts fill it.
clap::EventTransport transportAt(double beats, double tempo, bool playing, double barStart = 0.0,
                                 uint32_t flags = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline |
                                                  clap::kTransportHasTimeSignature);

// A plug-in instance, created and initialised; deactivated and destroyed at the end.
class Instance {
public:
    Instance(const Library& library, HostRecord& host);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }
    const clap::PluginParams& params() const { return *extension<clap::PluginParams>(clap::kExtParams); }
    bool activate(double rate = 48000.0, uint32_t maxFrames = 4096);
    void deactivate();
    double value(clap::Id id) const;
    // One block of stereo 32-bit audio: in may equal out. The plug-in's output events go
    // to the list given, or to one of the call's own.
    clap::ProcessStatus process(float* const* in, float* const* out, uint32_t frames, const EventList* events,
                                const clap::EventTransport* transport, OutputList* outputList = nullptr);

    const clap::Plugin* plugin = nullptr;
    bool active = false;
};

// Streams for state: the output keeps what it is given, at most `piece` bytes per call; the
// input hands its bytes out `piece` at a time. Either fails (-1) once `failAt` bytes have
// moved.
struct OutputStream {
    explicit OutputStream(size_t piece = SIZE_MAX, size_t failAt = SIZE_MAX);
    clap::OStream record = {};
    std::vector<uint8_t> bytes;
    size_t piece;
    size_t failAt;
    int calls = 0;
};

struct InputStream {
    explicit InputStream(std::vector<uint8_t> content, size_t piece = SIZE_MAX, size_t failAt = SIZE_MAX);
    clap::IStream record = {};
    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t piece;
    size_t failAt;
};

}  // namespace clap_testing
