// SPDX-License-Identifier: MIT
// The module's one factory, which lives as long as the library: it describes the one
// class, the effect, and makes instances of it.
#pragma once

#include <atomic>
#include <string>

#include "vst3/interface.h"

namespace vst3 {

// The effect's class id; hosts keep it in their sessions, so it never changes.
constexpr Iid kEffectClassId = iidOfWords(0x6F1C2A57, 0xB3E04D19, 0x8A7F5C2E, 0x41D9B60C);

class Factory final : public IPluginFactory2 {
public:
    Factory();

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32_t countClasses() override;
    tresult getClassInfo(int32_t index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32_t index, PClassInfo2* info) override;

private:
    template <typename Record>
    tresult describeClass(int32_t index, Record* info) const;

    // Counted for the host's sake only: the factory is never deleted.
    std::atomic<uint32_t> references{0};
    // The descriptor of the effect, read once; fixed afterwards, so any thread reads it.
    std::string name;
    std::string vendor;
    std::string version;
};

// The factory, made on the first call.
Factory& moduleFactory();

}  // namespace vst3
