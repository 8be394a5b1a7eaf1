// Loads a built plug-in the way a host does and prints the identity it reports.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "vst2/interface.h"

namespace {

// The plug-in may call this from its entry point, before main has the effect. Opcodes other than
// the version query get 0.
intptr_t hostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// Takes the highest byte first: 0x41424344 becomes "ABCD". The cast to unsigned keeps the sign bit
// out of the shift.
void fourChars(int32_t code, char (&text)[5])
{
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((static_cast<uint32_t>(code) >> (24 - 8 * i)) & 0xFF);
    text[4] = '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN.so\n", argv[0]);
        return 2;
    }
    // RTLD_NOW resolves functions at once, so a missing one is reported here and not at a later
    // call.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    using Entry = vst2::AEffect* (*)(vst2::HostCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    vst2::AEffect* effect = entry != nullptr ? entry(hostCallback) : nullptr;
    // The magic number is checked before other fields are used, since a wrong one means the
    // record's layout is unknown.
    if (effect == nullptr || effect->magic != vst2::kEffectMagic) {
        std::fprintf(stderr, "%s: no effect record\n", argv[1]);
        return 1;
    }
    // Zeroed, so a name the plug-in does not fill in prints as empty.
    char name[vst2::kVstMaxEffectNameLen + 1] = {};
    char vendor[vst2::kVstMaxVendorStrLen + 1] = {};
    effect->dispatcher(effect, vst2::effGetEffectName, 0, 0, name, 0.0f);
    effect->dispatcher(effect, vst2::effGetVendorString, 0, 0, vendor, 0.0f);
    char id[5];
    fourChars(effect->uniqueID, id);
    std::printf("  name \"%s\", vendor \"%s\", unique ID '%s', version %d\n", name, vendor, id, effect->version);
    std::printf("  %d inputs, %d outputs, %d parameters, %d program(s), latency %d frames, flags %d\n",
                effect->numInputs, effect->numOutputs, effect->numParams, effect->numPrograms,
                effect->initialDelay, effect->flags);
    // The dispatcher's code lives in the library, so the effect must be closed before the library
    // is unloaded.
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
    return 0;
}
