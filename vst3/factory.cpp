// SPDX-License-Identifier: MIT
#include "vst3/factory.h"

#include <cstring>

#include "framework/plugin.h"
#include "vst3/effect.h"
#include "vst3/text.h"

namespace vst3 {
namespace {

constexpr const char* kAudioModuleClass = "Audio Module Class";
constexpr const char* kSubCategories = "Fx|Dynamics";
// The version of the interface declarations in interface.h.
constexpr const char* kInterfaceVersion = "VST 3.7.14";

// The plug-in's one version number, major * 1000 + minor * 100 + micro * 10, as dotted text.
std::string versionText(int32_t number)
{
    return std::to_string(number / 1000) + "." + std::to_string(number / 100 % 10) + "." +
           std::to_string(number / 10 % 10);
}

}  // namespace

Factory::Factory()
{
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    name = plugin->name;
    vendor = plugin->vendor;
    version = versionText(plugin->version);
}

tresult Factory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr) return kInvalidArgument;
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, kIPluginFactoryIid) || sameIid(iid, kIPluginFactory2Iid)) {
        *obj = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t Factory::addRef() { return references.fetch_add(1) + 1; }

// Hosts release the factory once more than they took it (seen in scanners): the count
// stays at zero then.
uint32_t Factory::release()
{
    uint32_t count = references.load();
    while (count > 0 && !references.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

tresult Factory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyText(info->vendor, vendor);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

int32_t Factory::countClasses() { return 1; }

// The fields that both class records begin with.
template <typename Record>
tresult Factory::describeClass(int32_t index, Record* info) const
{
    if (index != 0 || info == nullptr) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, kEffectClassId.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, kAudioModuleClass);
    copyText(info->name, name);
    return kResultOk;
}

tresult Factory::getClassInfo(int32_t index, PClassInfo* info) { return describeClass(index, info); }

tresult Factory::getClassInfo2(int32_t index, PClassInfo2* info)
{
    const tresult result = describeClass(index, info);
    if (result != kResultOk) return result;
    info->classFlags = 0;
    copyText(info->subCategories, kSubCategories);
    copyText(info->vendor, vendor);
    copyText(info->version, version);
    copyText(info->sdkVersion, kInterfaceVersion);
    return kResultOk;
}

// The new object's own reference goes to the interface handed out, or it is released.
tresult Factory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!sameIid(cid, kEffectClassId) || iid == nullptr) return kNoInterface;
    Effect* effect = nullptr;
    try {
        effect = new Effect();
    } catch (...) {
        return kOutOfMemory;
    }
    const tresult result = effect->queryInterface(iid, obj);
    effect->release();
    return result;
}

Factory& moduleFactory()
{
    static Factory factory;
    return factory;
}

}  // namespace vst3
