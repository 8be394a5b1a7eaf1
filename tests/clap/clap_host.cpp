// SPDX-License-Identifier: MIT
#include "tests/clap/clap_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace clap_testing {

// Plays the host's side of CLAP for the tests. A Library yields the factory from which an Instance
// creates its plug-in, and each process call wraps the caller's buffers, events and transport in
// one block. The plug-in calls back through plain function pointers, which find their C++ object
// again through hostData or ctx. These point at the object that set them, so host records, lists
// and streams must stay in place while the plug-in may use them. Library and HostRecord must
// outlive the Instance made from them.
Library::Library(const char* path)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call, and RTLD_LOCAL
    // keeps the plug-in's symbols from serving libraries loaded later.
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // A constructor cannot use gtest's ASSERT macros, so the failure is recorded and entry
        // stays null, for which both factory getters return null.
        ADD_FAILURE() << "cannot open " << path << ": " << dlerror();
        return;
    }
    entry = static_cast<const clap::PluginEntry*>(dlsym(handle, "clap_entry"));
    if (entry == nullptr) {
        ADD_FAILURE() << "no clap_entry in " << path;
        return;
    }
    initialised = entry->init(path);
    EXPECT_TRUE(initialised);
}

Library::~Library()
{
    // deinit is code inside the library, so it must run before dlclose, and it runs only if init
    // succeeded.
    if (initialised) entry->deinit();
    if (handle != nullptr) dlclose(handle);
}

const clap::PluginFactory* Library::pluginFactory() const
{
    return entry == nullptr ? nullptr : static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
}

const clap::PresetDiscoveryFactory* Library::presetFactory() const
{
    return entry == nullptr ? nullptr
                            : static_cast<const clap::PresetDiscoveryFactory*>(
                                  entry->getFactory(clap::kPresetDiscoveryFactoryId));
}

namespace {

HostRecord& recordOf(const clap::Host* host) { return *static_cast<HostRecord*>(host->hostData); }

const void* hostExtension(const clap::Host* host, const char* id)
{
    HostRecord& record = recordOf(host);
    // Counted before any refusal, so queries answered with null count too.
    ++record.extensionQueries;
    if (!record.offersExtensions) return nullptr;
    if (std::strcmp(id, clap::kExtParams) == 0) return &record.params;
    if (std::strcmp(id, clap::kExtPresetLoad) == 0) return &record.presetLoad;
    // Parameters and preset loading were answered above, so this switch withdraws timers and
    // descriptors alone.
    if (!record.offersTimersAndDescriptors) return nullptr;
    if (std::strcmp(id, clap::kExtTimerSupport) == 0) return &record.timerSupport;
    if (std::strcmp(id, clap::kExtPosixFdSupport) == 0) return &record.posixFdSupport;
    return nullptr;
}

// Serves for the restart, process and callback requests: they are accepted and nothing follows
// from them.
void ignore(const clap::Host*) {}

}  // namespace

HostRecord::HostRecord(bool offers) : offersExtensions(offers)
{
    host.clapVersion = clap::kVersion;
    host.hostData = this;
    host.name = "test host";
    host.vendor = "";
    host.url = "";
    host.version = "1.0";
    host.getExtension = hostExtension;
    host.requestRestart = ignore;
    host.requestProcess = ignore;
    host.requestCallback = ignore;
    params.rescan = [](const clap::Host* h, uint32_t flags) { recordOf(h).rescans.push_back(flags); };
    params.clear = [](const clap::Host*, clap::Id, uint32_t) {};
    params.requestFlush = [](const clap::Host* h) { ++recordOf(h).flushRequests; };
    // The id is the count of periods so far. timerPeriods does not shrink on unregistering, so ids
    // are not reused and timerPeriods[id] stays valid: after timers 0 and 1, removing 0 and
    // registering again gives 2.
    timerSupport.registerTimer = [](const clap::Host* h, uint32_t period, clap::Id* id) {
        HostRecord& self = recordOf(h);
        *id = static_cast<clap::Id>(self.timerPeriods.size());
        self.timers.push_back(*id);
        self.timerPeriods.push_back(period);
        return true;
    };
    timerSupport.unregisterTimer = [](const clap::Host* h, clap::Id id) {
        auto& registered = recordOf(h).timers;
        const auto found = std::find(registered.begin(), registered.end(), id);
        // An id that is unknown or already unregistered is refused.
        if (found == registered.end()) return false;
        registered.erase(found);
        return true;
    };
    posixFdSupport.registerFd = [](const clap::Host* h, int fd, uint32_t flags) {
        // The flags must be exactly read; read combined with another flag is refused.
        if (flags != clap::kPosixFdRead) return false;
        // Duplicates are kept: a descriptor registered twice is listed twice, and each
        // unregistering removes one entry.
        recordOf(h).descriptors.push_back(fd);
        return true;
    };
    posixFdSupport.modifyFd = [](const clap::Host*, int, uint32_t) { return false; };
    posixFdSupport.unregisterFd = [](const clap::Host* h, int fd) {
        auto& watched = recordOf(h).descriptors;
        const auto found = std::find(watched.begin(), watched.end(), fd);
        if (found == watched.end()) return false;
        watched.erase(found);
        return true;
    };
    presetLoad.onError = [](const clap::Host* h, uint32_t, const char*, const char* key, int32_t, const char*) {
        // A std::string cannot be made from a null pointer, so a null key gets a text of its own.
        recordOf(h).presetErrors.push_back(key == nullptr ? "(null)" : key);
    };
    presetLoad.loaded = [](const clap::Host* h, uint32_t, const char*, const char* key) {
        recordOf(h).presetsLoaded.push_back(key == nullptr ? "(null)" : key);
    };
}

EventList::EventList()
{
    record.ctx = this;
    record.size = [](const clap::InputEvents* list) {
        return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
    };
    record.get = [](const clap::InputEvents* list, uint32_t index) -> const clap::EventHeader* {
        const auto& stored = static_cast<const EventList*>(list->ctx)->events;
        // An index past the end gives null. The 64-bit words behind each event give it the
        // alignment its header needs.
        return index < stored.size() ? reinterpret_cast<const clap::EventHeader*>(stored[index].data()) : nullptr;
    };
}

void EventList::add(const void* event, size_t size)
{
    // Rounds up to whole words: a 20-byte event takes (20 + 7) / 8 = 3 words, with the last 4
    // bytes left zero.
    std::vector<uint64_t> storage((size + 7) / 8);
    std::memcpy(storage.data(), event, size);
    // Growing the outer vector moves the inner ones without moving their storage, so event
    // pointers already handed out hold until clear.
    events.push_back(std::move(storage));
}

void EventList::paramValue(uint32_t time, clap::Id id, double value, uint16_t space)
{
    clap::EventParamValue event = {};
    event.header = {sizeof event, time, space, clap::kEventParamValue, 0};
    event.paramId = id;
    // In CLAP -1 matches every note, port, channel and key, so the value is for the parameter as a
    // whole.
    event.noteId = -1;
    event.portIndex = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add(&event, sizeof event);
}

void EventList::transport(uint32_t time, const clap::EventTransport& position)
{
    clap::EventTransport event = position;
    // The header is written anew because the one in position carries its own time, 0 when it comes
    // from transportAt.
    event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventTransport, 0};
    add(&event, sizeof event);
}

OutputList::OutputList(bool refusesEvents) : refuses(refusesEvents)
{
    record.ctx = this;
    record.tryPush = [](const clap::OutputEvents* list, const clap::EventHeader* event) {
        auto& self = *static_cast<OutputList*>(list->ctx);
        // A refused event is not counted, so pushed holds accepted events alone.
        if (self.refuses) return false;
        ++self.pushed;
        // Once the 16 places are full, later events are still accepted and counted, but their
        // types are not kept.
        if (self.typeCount < self.types.size()) {
            clap::Id param = clap::kInvalidId;
            if (event->type == clap::kEventParamValue || event->type == clap::kEventParamGestureBegin ||
                event->type == clap::kEventParamGestureEnd) {
                // Value and gesture events both have their parameter id right after the header, so
                // one copy serves them all; other types keep kInvalidId.
                std::memcpy(&param, reinterpret_cast<const unsigned char*>(event) + sizeof(clap::EventHeader), sizeof param);
            }
            self.typeParams[self.typeCount] = param;
            self.types[self.typeCount++] = event->type;
        }
        // The size is checked first because the whole structure is copied, which would read past a
        // shorter event.
        if (event->spaceId == clap::kCoreEventSpace && event->type == clap::kEventParamValue &&
            event->size >= sizeof(clap::EventParamValue) && self.valueCount < self.values.size()) {
            std::memcpy(&self.values[self.valueCount++], event, sizeof(clap::EventParamValue));
        }
        return true;
    };
}

clap::EventTransport transportAt(double beats, double tempo, bool playing, double barStart, uint32_t flags)
{
    clap::EventTransport position = {};
    position.header = {sizeof position, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    // The playing bit is added to the caller's flags, so flags 0 with playing false leaves every
    // bit clear.
    position.flags = flags | (playing ? clap::kTransportIsPlaying : 0);
    // Beat times are fixed-point: with CLAP's factor of 2^31, 0.0625 beats become 134217728.
    position.songPosBeats = static_cast<clap::BeatTime>(std::llround(beats * clap::kBeatTimeFactor));
    position.barStart = static_cast<clap::BeatTime>(std::llround(barStart * clap::kBeatTimeFactor));
    position.tempo = tempo;
    position.barNumber = 1;
    position.tsigNum = 4;
    position.tsigDenom = 4;
    return position;
}

Instance::Instance(const Library& library, HostRecord& host)
{
    const clap::PluginFactory* factory = library.pluginFactory();
    if (factory == nullptr) {
        ADD_FAILURE() << "no plug-in factory";
        return;
    }
    plugin = factory->createPlugin(factory, &host.host, factory->getPluginDescriptor(factory, 0)->id);
    if (plugin == nullptr) {
        ADD_FAILURE() << "the factory made no plug-in";
        return;
    }
    // A failed init is recorded without leaving, and the destructor still destroys the plug-in.
    EXPECT_TRUE(plugin->init(plugin));
}

Instance::~Instance()
{
    if (plugin == nullptr) return;
    // CLAP requires a plug-in to be deactivated before it is destroyed.
    deactivate();
    plugin->destroy(plugin);
}

bool Instance::activate(double rate, uint32_t maxFrames)
{
    active = plugin->activate(plugin, rate, 1, maxFrames);
    if (active) {
        EXPECT_TRUE(plugin->startProcessing(plugin));
    }
    return active;
}

void Instance::deactivate()
{
    // Makes a second call harmless, so a test may deactivate by itself before the destructor does.
    if (!active) return;
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    active = false;
}

double Instance::value(clap::Id id) const
{
    // If getValue fails and writes nothing, the NaN left here equals no expected value.
    double value = std::nan("");
    EXPECT_TRUE(params().getValue(plugin, id, &value));
    return value;
}

clap::ProcessStatus Instance::process(float* const* in, float* const* out, uint32_t frames, const EventList* events,
                                      const clap::EventTransport* transport, OutputList* outputList)
{
    clap::AudioBuffer input = {const_cast<float**>(in), nullptr, 2, 0, 0};
    clap::AudioBuffer output = {const_cast<float**>(out), nullptr, 2, 0, 0};
    // These two live on the stack and allocate nothing when built, which matters because the heap
    // test calls this method while it counts.
    const EventList none;
    OutputList sink;
    clap::Process block = {};
    // In CLAP -1 says that the host has no steady sample counter.
    block.steadyTime = -1;
    block.framesCount = frames;
    block.transport = transport;
    block.audioInputs = &input;
    block.audioOutputs = &output;
    block.audioInputsCount = 1;
    block.audioOutputsCount = 1;
    block.inEvents = (events == nullptr ? none : *events).list();
    block.outEvents = outputList == nullptr ? &sink.record : &outputList->record;
    return plugin->process(plugin, &block);
}

OutputStream::OutputStream(size_t maxPiece, size_t failAfter) : piece(maxPiece), failAt(failAfter)
{
    record.ctx = this;
    record.write = [](const clap::OStream* stream, const void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<OutputStream*>(stream->ctx);
        ++self.calls;
        // Fails once failAt bytes are stored, which also keeps the subtraction below above zero.
        if (self.bytes.size() >= self.failAt) return -1;
        // With pieces of 13, a 30-byte write takes 13, 13 and 4 bytes over three calls; with
        // failAt 20 it takes 13, then 7, then fails.
        const size_t n = std::min({static_cast<size_t>(size), self.piece, self.failAt - self.bytes.size()});
        const auto* given = static_cast<const uint8_t*>(buffer);
        self.bytes.insert(self.bytes.end(), given, given + n);
        return static_cast<int64_t>(n);
    };
}

InputStream::InputStream(std::vector<uint8_t> content, size_t maxPiece, size_t failAfter)
    : bytes(std::move(content)), piece(maxPiece), failAt(failAfter)
{
    record.ctx = this;
    record.read = [](const clap::IStream* stream, void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<InputStream*>(stream->ctx);
        if (self.position >= self.failAt) return -1;
        // Position stays within the content, so the subtraction cannot wrap. Twelve bytes in
        // pieces of 5 come as 5, 5 and 2, then 0 marks the end.
        const size_t n = std::min(
            {static_cast<size_t>(size), self.piece, self.bytes.size() - self.position, self.failAt - self.position});
        // Empty content may have a null data pointer, which memcpy must not be given even for no
        // bytes.
        if (n > 0) std::memcpy(buffer, self.bytes.data() + self.position, n);
        self.position += n;
        return static_cast<int64_t>(n);
    };
}

}  // namespace clap_testing
