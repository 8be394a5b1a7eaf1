// SPDX-License-Identifier: MIT
// What making a plug-in costs a host, in a fresh process each time: the VST 2.x library's
// whole load, VSTPluginMain, effOpen and effClose, or an LV2 instantiate through lilv
// (which loads the library too) after lilv has read the plug-in's Turtle, which it does
// once, on the first question about the plug-in, and which is timed on its own; and the
// heap that loading the library takes and that one instance holds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include "host/formats/vst2/loaded_effect.h"
#include "tests/reliability/allocation_interposer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes a steady clock's difference in fractional microseconds, so that figures below a whole
// microsecond are not cut off.
double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Answers 2400, which stands for VST 2.4, when asked for the version. Every other opcode gets 0,
// so a plug-in that asks for the time here receives a null pointer and must do without a
// transport.
intptr_t hostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// Each figure is read right after its step, while what the step made is still alive.
struct HeapFigures {
    long load = 0;
    long instance = 0;
};

// Loads the plug-in twice: once for the time, before heap counting is switched on, and once more
// for the heap. Returns 1 when the library yields no effect.
int vst2Figures(const char* path)
{
    const Clock::time_point start = Clock::now();
    {
        // The library is declared first and so destroyed last, after the effect whose code lies in
        // it.
        host::PluginLibrary library(path);
        host::LoadedEffect effect(library.entry(), hostCallback);
        if (effect.get() == nullptr) return 1;
        effect.dispatch(vst2::effOpen);
    }
    // Read after the inner scope has ended, so the time covers taking down the effect and the
    // library as well as opening them.
    const double opened = microsecondsSince(start);

    HeapFigures heap;
    reliability::countHeapCalls(true);
    host::PluginLibrary library(path);
    heap.load = reliability::heapBytesHeld();
    // Counting is started again here, so that the instance's figure is taken apart from the
    // library's.
    reliability::countHeapCalls(true);
    host::LoadedEffect effect(library.entry(), hostCallback);
    // Opened before the figure is read, so that memory a plug-in allocates only in effOpen counts
    // towards the instance.
    effect.dispatch(vst2::effOpen);
    heap.instance = reliability::heapBytesHeld();
    reliability::countHeapCalls(false);
    std::printf("vst2 open_us %.1f heap_load %ld heap_instance %ld\n", opened, heap.load, heap.instance);
    return 0;
}

// Numbers URIs in the order they are first asked for: the first gets 1, the next 2, and a repeated
// one its earlier number. 0 is never given, since LV2 keeps it for failure. The map holds this
// object's address and the feature the map's, so the object must stay where it was made and
// outlive the instances that use it.
class UridMap {
public:
    LV2_URID_Map map = {this, mapUri};
    LV2_Feature feature = {LV2_URID__map, &map};

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        std::vector<std::string>& uris = static_cast<UridMap*>(handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i) {
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        }
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    // A URI's number is its position plus one, so entries may only be appended, never removed or
    // reordered.
    std::vector<std::string> uris;
};

int lv2Figures(const char* bundleFolder)
{
    LilvWorld* world = lilv_world_new();
    // Both lilv's bundle URI and the bundle path that LV2 passes to instantiate must end in a
    // slash.
    const std::string folder = std::string(bundleFolder) + "/";
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, folder.c_str());
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
    if (lilv_plugins_size(plugins) == 0) return 1;
    const LilvPlugin* plugin = lilv_plugins_get(plugins, lilv_plugins_begin(plugins));
    UridMap urids;
    const LV2_Feature* features[] = {&urids.feature, nullptr};
    const Clock::time_point read = Clock::now();
    // The count itself is not needed. Asking for it before the next clock reading keeps the
    // parsing out of the instantiate time.
    lilv_plugin_get_num_ports(plugin);
    const double turtle = microsecondsSince(read);
    const Clock::time_point start = Clock::now();
    LilvInstance* timed = lilv_plugin_instantiate(plugin, 48000.0, features);
    const double instantiated = microsecondsSince(start);
    if (timed == nullptr) return 1;
    // Freeing the timed instance lets lilv close the library before the counted dlopen below.
    lilv_instance_free(timed);

    // The library on its own first, so that lilv's load finds it loaded.
    const LilvNode* binary = lilv_plugin_get_library_uri(plugin);
    char* path = lilv_file_uri_parse(lilv_node_as_uri(binary), nullptr);
    HeapFigures heap;
    reliability::countHeapCalls(true);
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    heap.load = reliability::heapBytesHeld();
    reliability::countHeapCalls(false);
    lilv_free(path);
    // A failed dlopen must not reach dlsym, because on Linux a null handle means a search through
    // the whole process.
    const auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(
        library == nullptr ? nullptr : dlsym(library, "lv2_descriptor"));
    if (entry == nullptr || entry(0) == nullptr) return 1;
    const LV2_Descriptor* descriptor = entry(0);
    reliability::countHeapCalls(true);
    // Made straight from the library's first descriptor, so that lilv's own allocations stay out
    // of the figure. No port is connected and nothing is activated: the figure is what instantiate
    // alone holds.
    LV2_Handle handle = descriptor->instantiate(descriptor, 48000.0, folder.c_str(), features);
    heap.instance = reliability::heapBytesHeld();
    reliability::countHeapCalls(false);
    if (handle != nullptr) descriptor->cleanup(handle);
    std::printf("lv2 instantiate_us %.1f turtle_us %.1f heap_load %ld heap_instance %ld\n", instantiated, turtle,
                heap.load, heap.instance);
    if (library != nullptr) dlclose(library);
    lilv_world_free(world);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 means wrong arguments, 1 a plug-in that could not be measured.
    if (argc != 3 || (std::strcmp(argv[1], "vst2") != 0 && std::strcmp(argv[1], "lv2") != 0)) {
        std::fprintf(stderr, "usage: %s vst2 PLUGIN.so | lv2 BUNDLE.lv2\n", argv[0]);
        return 2;
    }
    return std::strcmp(argv[1], "vst2") == 0 ? vst2Figures(argv[2]) : lv2Figures(argv[2]);
}
