// SPDX-License-Identifier: MIT
#include "host/formats/lv2/lv2_restore.h"

#include <cstring>

namespace host {

namespace {

// lilv calls the restore of a stand-in instance, which hands lilv's retrieve function on to
// the plug-in's own restore and keeps its answer.
struct StandIn {
    const LV2_State_Interface* state;
    LV2_Handle plugin;
    LV2_State_Status status;
};

LV2_State_Status relayRestore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t flags, const LV2_Feature* const* features)
{
    auto& standIn = *static_cast<StandIn*>(handle);
    standIn.status = standIn.state->restore(standIn.plugin, retrieve, state, flags, features);
    return standIn.status;
}

const LV2_State_Interface kRelay = {nullptr, relayRestore};

const void* relayExtension(const char* uri) { return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kRelay : nullptr; }

}  // namespace

LV2_State_Status restoreState(const LilvState* state, LilvInstance* instance, LilvSetPortValueFunc setValue,
                              void* user, const LV2_Feature* const* features)
{
    const LV2_Descriptor* descriptor = lilv_instance_get_descriptor(instance);
    const auto* interface = descriptor->extension_data == nullptr
                                ? nullptr
                                : static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    if (interface == nullptr || interface->restore == nullptr) {
        lilv_state_restore(state, instance, setValue, user, 0, features);
        return LV2_STATE_SUCCESS;
    }
    StandIn standIn = {interface, lilv_instance_get_handle(instance), LV2_STATE_SUCCESS};
    LV2_Descriptor relay = *descriptor;
    relay.extension_data = relayExtension;
    LilvInstance relayed = {&relay, &standIn, nullptr};
    lilv_state_restore(state, &relayed, setValue, user, 0, features);
    return standIn.status;
}

namespace {

struct Property {
    LV2_URID key;
    LV2_URID type;
    const std::vector<char>* value;
};

const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const auto& property = *static_cast<const Property*>(handle);
    if (key != property.key) return nullptr;
    *size = property.value->size();
    *type = property.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return property.value->data();
}

// A stand-in plug-in that keeps the one property its restore is handed.
struct Reader {
    LV2_URID key;
    LV2_URID type;
    std::optional<std::vector<char>> value;
};

LV2_State_Status readRestore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                             const LV2_Feature* const*)
{
    auto& reader = *static_cast<Reader*>(handle);
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve(state, reader.key, &size, &type, &flags);
    if (data != nullptr && type == reader.type) reader.value.emplace(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    return LV2_STATE_SUCCESS;
}

const LV2_State_Interface kReader = {nullptr, readRestore};

const void* readerExtension(const char* uri) { return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kReader : nullptr; }

void ignorePortValue(const char*, void*, const void*, uint32_t, uint32_t) {}

}  // namespace

std::optional<std::vector<char>> stateProperty(const LilvState* state, LV2_URID key, LV2_URID type)
{
    Reader reader = {key, type, std::nullopt};
    LV2_Descriptor descriptor = {};
    descriptor.extension_data = readerExtension;
    LilvInstance instance = {&descriptor, &reader, nullptr};
    lilv_state_restore(state, &instance, ignorePortValue, nullptr, 0, nullptr);
    return reader.value;
}

LV2_State_Status restoreProperty(LilvInstance* instance, LV2_URID key, LV2_URID type, const std::vector<char>& value,
                                 const LV2_Feature* const* features)
{
    const LV2_Descriptor* descriptor = lilv_instance_get_descriptor(instance);
    const auto* interface = descriptor->extension_data == nullptr
                                ? nullptr
                                : static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    if (interface == nullptr || interface->restore == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    Property property = {key, type, &value};
    return interface->restore(lilv_instance_get_handle(instance), retrieveProperty, &property, 0, features);
}

std::string stateStatusText(LV2_State_Status status)
{
    switch (status) {
    case LV2_STATE_ERR_BAD_TYPE: return "a value has a type it does not take";
    case LV2_STATE_ERR_BAD_FLAGS: return "a value has flags it does not take";
    case LV2_STATE_ERR_NO_FEATURE: return "it lacks a host feature it needs";
    case LV2_STATE_ERR_NO_PROPERTY: return "a property it needs is missing";
    case LV2_STATE_ERR_NO_SPACE: return "it had no room for it";
    case LV2_STATE_ERR_UNKNOWN: return "it refused the state";
    default: return "it refused the state (status " + std::to_string(static_cast<int>(status)) + ")";
    }
}

}  // namespace host
