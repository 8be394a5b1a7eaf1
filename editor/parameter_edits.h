// SPDX-License-Identifier: MIT
// Where the editor's edits go: the format's glue hands each one to the host with the
// format's gestures (LV2 writes and touches, VST 3's begin/perform/end, CLAP's gesture
// events). Every perform lies between one begin and one end of the same parameter.
#pragma once

#include <cstdint>

namespace editor {

class ParameterEdits {
public:
    virtual void beginEdit(int32_t parameter) = 0;
    // The parameter's new normalized value, already in the plug-in's cell.
    virtual void performEdit(int32_t parameter, float normalized) = 0;
    virtual void endEdit(int32_t parameter) = 0;

protected:
    ~ParameterEdits() = default;
};

}  // namespace editor
