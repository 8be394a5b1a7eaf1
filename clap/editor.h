// SPDX-License-Identifier: MIT
// An instance's editor: an X11 child window that the editor's shared object draws in the
// host's parent window. Made by the gui extension's create without loading anything (hosts
// ask at every scan); the object is loaded and the window opened when the host gives the
// parent. The host's timer draws and its descriptor watch hands the window its events,
// where the host offers them. Every call comes on the main thread.
#pragma once

#include <cstdint>

#include "clap/interface.h"
#include "framework/editor_library.h"

namespace clap {

struct Instance;

class Editor {
public:
    // About 30 redraws a second, as hosts run their own idle.
    static constexpr uint32_t kTimerMilliseconds = 33;

    explicit Editor(Instance& instance);
    // A host may destroy the plug-in with its editor open.
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool create();
    void destroy();
    bool isCreated() const { return created; }
    bool setParent(unsigned long window);
    void setScale(double factor);
    uint32_t width() const { return viewWidth; }
    uint32_t height() const { return viewHeight; }
    void setSize(uint32_t width, uint32_t height);
    void onTimer(Id timer);
    void onDescriptor(int descriptor);

private:
    void close();

    Instance& instance;
    HollowtideEditorHost editorHost;
    bool created = false;
    const HollowtideEditorLibrary* library = nullptr;
    void* window = nullptr;
    uint32_t viewWidth;
    uint32_t viewHeight;
    double scale = 1.0;
    Id timer = kInvalidId;
    int descriptor = -1;
};

}  // namespace clap
