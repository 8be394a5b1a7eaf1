// SPDX-License-Identifier: MIT
#include "editor/x11_view.h"

#include <cmath>
#include <string>

#include "editor/drawing.h"

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace editor {
namespace {

constexpr long kEventMask =
    ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// XEmbed's Window property: protocol version 0, and the window wants to be shown.
void announceEmbedding(Display* display, Window window)
{
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    const long values[2] = {0, 1};
    XChangeProperty(display, window, info, info, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values), 2);
}

double usableScale(double scale) { return std::isfinite(scale) && scale > 0.0 ? scale : 1.0; }

// Xlib ends the process on an error that no handler takes, and its handler serves the whole
// process. While the editor works on its connection, a handler of its own takes the errors
// of its requests (the host may have destroyed the window under the editor's, or given no
// window at all), and the host's comes back once every reply to that work is in.
class CaughtErrors {
public:
    explicit CaughtErrors(Display* connection)
        : display(connection), previous(XSetErrorHandler(note)), countBefore(count)
    {
    }
    ~CaughtErrors()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    // Whether a request made in this scope failed.
    bool any() const
    {
        XSync(display, False);
        return count != countBefore;
    }

private:
    static int note(Display*, XErrorEvent*)
    {
        ++count;
        return 0;
    }
    // Written and read on the editor's thread (the host's GUI thread) alone.
    static inline uint32_t count = 0;

    Display* display;
    XErrorHandler previous;
    uint32_t countBefore;
};

}  // namespace

std::unique_ptr<X11View> X11View::open(rad::Plugin& plugin, ParameterEdits& edits, uint64_t parent, int32_t width,
                                       int32_t height, double scale)
{
    if (parent == 0) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    scale = usableScale(scale);
    if (width <= 0 || height <= 0) {
        width = static_cast<int32_t>(std::lround(EditorModel::kDefaultWidth * scale));
        height = static_cast<int32_t>(std::lround(EditorModel::kDefaultHeight * scale));
    }
    std::unique_ptr<X11View> view;
    {
        const CaughtErrors errors(display);
        XSetWindowAttributes attributes = {};
        attributes.event_mask = kEventMask;
        attributes.bit_gravity = NorthWestGravity;
        const Window window =
            XCreateWindow(display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWEventMask | CWBitGravity, &attributes);
        if (!errors.any()) {
            announceEmbedding(display, window);
            // Named for the tools that find windows by name (window lists, test drivers).
            XStoreName(display, window, (std::string(plugin.name) + " editor").c_str());
            XMapWindow(display, window);
            view.reset(new X11View(plugin, edits, display, window, width, height, scale));
        }
        // The scope's end waits for the server: the host works on the window through its
        // own connection as soon as it has its id.
    }
    if (view == nullptr) XCloseDisplay(display);
    return view;
}

X11View::X11View(rad::Plugin& plugin, ParameterEdits& edits, Display* connection, uint64_t window, int32_t viewWidth,
                 int32_t viewHeight, double viewScale)
    : editorModel(plugin, edits), display(connection), windowId(window), width(viewWidth), height(viewHeight),
      scale(viewScale)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, static_cast<Window>(windowId), &attributes);
    surface = cairo_xlib_surface_create(display, static_cast<Window>(windowId), attributes.visual, width, height);
    picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    editorModel.setSize(width, height, scale);
}

X11View::~X11View()
{
    {
        const CaughtErrors errors(display);
        cairo_surface_destroy(picture);
        cairo_surface_destroy(surface);
        if (!windowGone) XDestroyWindow(display, static_cast<Window>(windowId));
    }
    XCloseDisplay(display);
}

int32_t X11View::connectionDescriptor() const { return ConnectionNumber(display); }

void X11View::handleEvents()
{
    const CaughtErrors errors(display);
    // The descriptor fires only as data arrives, which a single read may leave queued:
    // every queued event is taken now.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    if (stale) redraw();
}

void X11View::tick(const PlaybackReading& reading)
{
    editorModel.tick(reading);
    stale = true;
    handleEvents();
}

void X11View::handle(const XEvent& event)
{
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) stale = true;
        break;
    case ConfigureNotify:
        resize(event.xconfigure.width, event.xconfigure.height);
        break;
    case DestroyNotify:
        // With the host's window, which took the editor's with it.
        if (event.xdestroywindow.window == static_cast<Window>(windowId)) windowGone = true;
        break;
    case ButtonPress: {
        const XButtonEvent& button = event.xbutton;
        const bool shift = (button.state & ShiftMask) != 0;
        if (button.button == Button1) {
            editorModel.press(button.x, button.y, static_cast<uint32_t>(button.time));
        } else if (button.button == Button3) {
            editorModel.pressToType(button.x, button.y);
        } else if (button.button == Button4 || button.button == Button5) {
            editorModel.wheel(button.x, button.y, button.button == Button4 ? 1 : -1, shift);
        }
        stale = true;
        break;
    }
    case MotionNotify:
        if (editorModel.dragged() >= 0) {
            editorModel.move(event.xmotion.x, event.xmotion.y, (event.xmotion.state & ShiftMask) != 0);
            stale = true;
        }
        break;
    case KeyPress: {
        XKeyEvent keyEvent = event.xkey;
        char text[16] = {};
        KeySym symbol = NoSymbol;
        const int length = XLookupString(&keyEvent, text, sizeof text - 1, &symbol, nullptr);
        if (symbol == XK_Return || symbol == XK_KP_Enter) {
            editorModel.key(EditorModel::Key::Enter);
        } else if (symbol == XK_Escape) {
            editorModel.key(EditorModel::Key::Escape);
        } else if (symbol == XK_BackSpace) {
            editorModel.key(EditorModel::Key::Erase);
        } else if (length > 0) {
            editorModel.type(std::string(text, static_cast<size_t>(length)));
        }
        stale = true;
        break;
    }
    case ButtonRelease:
        if (event.xbutton.button == Button1) {
            editorModel.release();
            stale = true;
        }
        break;
    default:
        break;
    }
    followTyping();
}

// The window takes the keys only while a value is typed in: at other times they go on to
// the host's window, whose shortcuts work with the pointer over the editor.
void X11View::followTyping()
{
    const bool typing = editorModel.typed() >= 0;
    if (typing == takingKeys) return;
    takingKeys = typing;
    const CaughtErrors errors(display);
    XSelectInput(display, static_cast<Window>(windowId), typing ? kEventMask | KeyPressMask : kEventMask);
    // A host that keeps the keyboard for itself leaves the typing to its own controls.
    if (typing) {
        Window focus = 0;
        XGetInputFocus(display, &focus, &focusRevert);
        focusBefore = focus;
        XSetInputFocus(display, static_cast<Window>(windowId), RevertToParent, CurrentTime);
    } else {
        XSetInputFocus(display, static_cast<Window>(focusBefore), focusRevert, CurrentTime);
    }
}

void X11View::setSize(int32_t newWidth, int32_t newHeight)
{
    if (newWidth <= 0 || newHeight <= 0) return;
    {
        const CaughtErrors errors(display);
        XResizeWindow(display, static_cast<Window>(windowId), static_cast<unsigned>(newWidth),
                      static_cast<unsigned>(newHeight));
    }
    resize(newWidth, newHeight);
    handleEvents();
}

void X11View::setScale(double newScale)
{
    scale = usableScale(newScale);
    editorModel.setSize(width, height, scale);
    stale = true;
    handleEvents();
}

void X11View::resize(int32_t newWidth, int32_t newHeight)
{
    if (newWidth == width && newHeight == height) return;
    width = newWidth;
    height = newHeight;
    cairo_xlib_surface_set_size(surface, width, height);
    cairo_surface_destroy(picture);
    picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    editorModel.setSize(width, height, scale);
    stale = true;
}

// Drawn whole into an image first, so that the window never shows half a picture. The
// text is drawn there too: fonts that cairo draws on a display's surfaces keep what it
// made for that display alive after the display is closed.
void X11View::redraw()
{
    stale = false;
    if (windowGone) return;
    cairo_t* drawing = cairo_create(picture);
    drawEditor(drawing, editorModel);
    cairo_destroy(drawing);
    cairo_surface_flush(picture);
    cairo_t* window = cairo_create(surface);
    cairo_set_source_surface(window, picture, 0, 0);
    cairo_set_operator(window, CAIRO_OPERATOR_SOURCE);
    cairo_paint(window);
    cairo_destroy(window);
    cairo_surface_flush(surface);
    XFlush(display);
}

}  // namespace editor
