// SPDX-License-Identifier: MIT
// A CLAP host session replayed from the input, through the library's clap_entry: an
// instance made for a host that offers its extensions or none, then blocks of any length
// with any events (each stored in exactly the bytes its header claims), any transport and
// any buffer layout, flushes, state saved and loaded through streams of any piece size,
// presets by any key, texts both ways and the lifecycle calls in any order. After every
// block the outputs it could fill are finite; AddressSanitizer stops any read outside an
// event or a buffer.
//
// The input is read in order, little-endian; what is missing at its end reads as zeros.
//   setup: u8 (bit 0: the host offers no extensions)
//   then operations, each a u8 (modulo 7) and its operands:
//   0 process:  u16 frames (modulo 4097), u8 layout (bit 0: in place; bit 1: no input;
//               bit 2: a mono output; bit 3: no event list; bit 4: a transport follows
//               as u32 flags, i64 beats (fixed point), f64 tempo, i64 bar start, u16
//               numerator and denominator), u8 events (modulo 17), each an event (below)
//   1 flush:    u8 events (modulo 17), each an event
//   2 save and load: u8 piece size (0: whole), u16 place and u8 byte written there
//               before loading (place 0xFFFF: none); an unchanged save loads and saves
//               again to the same bytes
//   3 activate: u8 (even: activate at f64 rate, u16 max frames; odd: deactivate)
//   4 preset:   u8 length (modulo 8) and that many bytes of key
//   5 texts:    u32 id, f64 value shown, then u8 length (modulo 16) and that many bytes
//               read back as a value
//   6 lifecycle: u8 (modulo 4: start processing, stop processing, reset, init)
// An event: u8 kind (modulo 3: 0 a parameter value u32 time, u32 id, f64 value; 1 a
// transport at u32 time with u32 flags and f64 tempo; 2 raw: u8 claimed size (at least
// 16), u16 space, u16 type, u32 time, then the rest of the claimed bytes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clap/interface.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" const clap::PluginEntry clap_entry;

namespace {

constexpr uint32_t kLongestBlock = 4096;

using fuzzing::Input;

// Events each in storage of exactly their claimed size.
class Events {
public:
    Events()
    {
        list.ctx = this;
        list.size = [](const clap::InputEvents* l) { return static_cast<uint32_t>(static_cast<Events*>(l->ctx)->stored.size()); };
        list.get = [](const clap::InputEvents* l, uint32_t i) -> const clap::EventHeader* {
            const auto& events = static_cast<Events*>(l->ctx)->stored;
            return i < events.size() ? reinterpret_cast<const clap::EventHeader*>(events[i].data()) : nullptr;
        };
    }
    void read(Input& input)
    {
        stored.clear();
        const int count = input.take<uint8_t>() % 17;
        for (int n = 0; n < count; ++n) {
            const int kind = input.take<uint8_t>() % 3;
            if (kind == 0) {
                clap::EventParamValue event = {};
                event.header = {sizeof event, input.take<uint32_t>(), 0, clap::kEventParamValue, 0};
                event.paramId = input.take<uint32_t>();
                event.value = input.take<double>();
                add(&event, sizeof event);
            } else if (kind == 1) {
                clap::EventTransport event = {};
                event.header = {sizeof event, input.take<uint32_t>(), 0, clap::kEventTransport, 0};
                event.flags = input.take<uint32_t>();
                event.tempo = input.take<double>();
                add(&event, sizeof event);
            } else {
                const size_t size = std::max<size_t>(input.take<uint8_t>(), sizeof(clap::EventHeader));
                std::vector<uint8_t> bytes(size);
                clap::EventHeader header = {static_cast<uint32_t>(size), 0, input.take<uint16_t>(), input.take<uint16_t>(), 0};
                header.time = input.take<uint32_t>();
                std::memcpy(bytes.data(), &header, sizeof header);
                for (size_t i = sizeof header; i < size; ++i) bytes[i] = input.take<uint8_t>();
                add(bytes.data(), size);
            }
        }
    }
    clap::InputEvents list = {};

private:
    void add(const void* event, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(event);
        stored.emplace_back(bytes, bytes + size);
    }
    std::vector<std::vector<uint8_t>> stored;
};

struct Host {
    clap::Host record = {};
    bool offers = true;
    clap::HostParams params = {};
};

struct Session {
    explicit Session(bool offers)
    {
        host.offers = offers;
        host.record.clapVersion = clap::kVersion;
        host.record.hostData = &host;
        host.record.name = "fuzz";
        host.record.version = "1";
        host.record.getExtension = [](const clap::Host* h, const char* id) -> const void* {
            const auto& self = *static_cast<const Host*>(h->hostData);
            return self.offers && std::strcmp(id, clap::kExtParams) == 0 ? &self.params : nullptr;
        };
        host.params.rescan = [](const clap::Host*, uint32_t) {};
        host.params.clear = [](const clap::Host*, clap::Id, uint32_t) {};
        host.params.requestFlush = [](const clap::Host*) {};
        const auto* factory = static_cast<const clap::PluginFactory*>(clap_entry.getFactory(clap::kPluginFactoryId));
        plugin = factory->createPlugin(factory, &host.record, factory->getPluginDescriptor(factory, 0)->id);
        if (plugin == nullptr || !plugin->init(plugin)) std::abort();
        params = static_cast<const clap::PluginParams*>(plugin->getExtension(plugin, clap::kExtParams));
        state = static_cast<const clap::PluginState*>(plugin->getExtension(plugin, clap::kExtState));
        presets = static_cast<const clap::PluginPresetLoad*>(plugin->getExtension(plugin, clap::kExtPresetLoad));
    }
    ~Session() { plugin->destroy(plugin); }

    void step(Input& input)
    {
        switch (input.take<uint8_t>() % 7) {
        case 0: process(input); break;
        case 1:
            events.read(input);
            params->flush(plugin, &events.list, nullptr);
            break;
        case 2: saveAndLoad(input); break;
        case 3:
            if (input.take<uint8_t>() % 2 == 0) {
                const auto rate = input.take<double>();
                plugin->activate(plugin, rate, 1, input.take<uint16_t>());
            } else {
                plugin->deactivate(plugin);
            }
            break;
        case 4: {
            const std::string key = text(input, 8);
            presets->fromLocation(plugin, clap::kPresetLocationPlugin, nullptr, key.c_str());
            break;
        }
        case 5: {
            const auto id = input.take<uint32_t>();
            char shown[32];
            params->valueToText(plugin, id, input.take<double>(), shown, 1 + input.take<uint8_t>() % sizeof shown);
            double value = 0.0;
            if (params->textToValue(plugin, id, text(input, 16).c_str(), &value) && !std::isfinite(value)) std::abort();
            break;
        }
        default: {
            const int call = input.take<uint8_t>() % 4;
            if (call == 0) plugin->startProcessing(plugin);
            if (call == 1) plugin->stopProcessing(plugin);
            if (call == 2) plugin->reset(plugin);
            if (call == 3) plugin->init(plugin);
        }
        }
    }

    static std::string text(Input& input, int longest)
    {
        std::string typed;
        for (int n = input.take<uint8_t>() % longest; n > 0; --n) typed += static_cast<char>(input.take<uint8_t>());
        return typed;
    }

    void process(Input& input)
    {
        const uint32_t frames = input.take<uint16_t>() % (kLongestBlock + 1);
        const auto layout = input.take<uint8_t>();
        clap::EventTransport transport = {};
        const bool withTransport = (layout & 16) != 0;
        if (withTransport) {
            transport.header = {sizeof transport, 0, 0, clap::kEventTransport, 0};
            transport.flags = input.take<uint32_t>();
            transport.songPosBeats = input.take<int64_t>();
            transport.tempo = input.take<double>();
            transport.barStart = input.take<int64_t>();
            transport.tsigNum = input.take<uint16_t>();
            transport.tsigDenom = input.take<uint16_t>();
        }
        events.read(input);
        std::vector<float> inLeft(frames, 0.5f), inRight(frames, -0.25f), outLeft(frames), outRight(frames);
        for (uint32_t n = 0; n < frames; ++n) inLeft[n] = 4.0f * std::sin(0.01f * static_cast<float>(n));
        float* inputs[] = {inLeft.data(), inRight.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        const bool inPlace = (layout & 1) != 0;
        clap::AudioBuffer input32 = {(layout & 2) != 0 ? nullptr : inputs, nullptr, 2, 0, 0};
        clap::AudioBuffer output32 = {inPlace ? inputs : outputs, nullptr, (layout & 4) != 0 ? 1u : 2u, 0, 0};
        clap::Process block = {};
        block.steadyTime = -1;
        block.framesCount = frames;
        block.transport = withTransport ? &transport : nullptr;
        block.audioInputs = &input32;
        block.audioOutputs = &output32;
        block.audioInputsCount = 1;
        block.audioOutputsCount = 1;
        block.inEvents = (layout & 8) != 0 ? nullptr : &events.list;
        const clap::ProcessStatus status = plugin->process(plugin, &block);
        if (status != clap::kProcessContinue && status != clap::kProcessError) std::abort();
        if (status != clap::kProcessContinue || (layout & 4) != 0) return;
        const std::vector<float>& left = inPlace ? inLeft : outLeft;
        const std::vector<float>& right = inPlace ? inRight : outRight;
        for (uint32_t n = 0; n < frames; ++n) {
            if (!std::isfinite(left[n]) || !std::isfinite(right[n])) std::abort();
        }
    }

    void saveAndLoad(Input& input)
    {
        const size_t piece = input.take<uint8_t>();
        const auto place = input.take<uint16_t>();
        const auto byte = input.take<uint8_t>();
        Stream saved(piece);
        if (!state->save(plugin, &saved.out)) std::abort();
        std::vector<uint8_t> bytes = saved.bytes;
        if (place != 0xFFFF && !bytes.empty()) bytes[place % bytes.size()] = byte;
        Stream loading(piece, bytes);
        const bool loaded = state->load(plugin, &loading.in);
        if (place != 0xFFFF) return;
        Stream again(piece);
        if (!loaded || !state->save(plugin, &again.out) || again.bytes != saved.bytes) std::abort();
    }

    struct Stream {
        explicit Stream(size_t maxPiece, std::vector<uint8_t> content = {}) : bytes(std::move(content)), piece(maxPiece)
        {
            out = {this, [](const clap::OStream* s, const void* buffer, uint64_t size) -> int64_t {
                       auto& self = *static_cast<Stream*>(s->ctx);
                       const size_t n = self.piece == 0 ? size : std::min<size_t>(size, self.piece);
                       const auto* given = static_cast<const uint8_t*>(buffer);
                       self.bytes.insert(self.bytes.end(), given, given + n);
                       return static_cast<int64_t>(n);
                   }};
            in = {this, [](const clap::IStream* s, void* buffer, uint64_t size) -> int64_t {
                      auto& self = *static_cast<Stream*>(s->ctx);
                      size_t n = std::min<size_t>(size, self.bytes.size() - self.position);
                      if (self.piece != 0) n = std::min(n, self.piece);
                      if (n > 0) std::memcpy(buffer, self.bytes.data() + self.position, n);
                      self.position += n;
                      return static_cast<int64_t>(n);
                  }};
        }
        std::vector<uint8_t> bytes;
        size_t piece;
        size_t position = 0;
        clap::OStream out = {};
        clap::IStream in = {};
    };

    Host host;
    const clap::Plugin* plugin = nullptr;
    const clap::PluginParams* params = nullptr;
    const clap::PluginState* state = nullptr;
    const clap::PluginPresetLoad* presets = nullptr;
    Events events;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = clap_entry.init("fuzz");
    if (!initialised) std::abort();
    Input input(data, size);
    Session session((input.take<uint8_t>() & 1) != 0);
    while (!input.empty()) session.step(input);
    return 0;
}
