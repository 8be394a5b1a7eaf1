// SPDX-License-Identifier: MIT
// What jalv_editor.sh asks of the editor's window in a host, by name and by pixels:
//   handle WIDTH HEIGHT SCALE POINT [VALUE]
//                                     where the handle of custom point POINT (from 0) lies
//                                     in an editor of that size, the effect at its defaults
//                                     with the custom shape (and the point at VALUE): "X Y"
//                                     in the window's pixels
//   drawn WINDOW FILE                 waits until the window shows the editor's background
//                                     in its corner, then writes its pixels to FILE
//   handle-at WINDOW X Y FILE         waits until a handle is drawn at X, Y, then writes
//                                     the window's pixels to FILE
//   changed WINDOW FILE               waits until the window's pixels differ from FILE
// Each wait reads the window anew until the picture is there: a bound of many rounds
// (far more than any host needs) stops it with status 1 in place of a hang.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_model.h"
#include "editor/palette.h"
#include "effect/hollowtide.h"

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr useconds_t kReadPause = 10000;

struct NoEdits final : editor::ParameterEdits {
    void beginEdit(int32_t) override {}
    void performEdit(int32_t, float) override {}
    void endEdit(int32_t) override {}
};

int printHandle(int32_t width, int32_t height, double scale, int32_t point, const std::string& value)
{
    const std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    plugin->setParameterPlain(hollowtide::kShape, 4.0f);
    if (!value.empty()) plugin->setParameterPlain(hollowtide::kPoint1 + point, std::stof(value));
    NoEdits edits;
    editor::EditorModel model(*plugin, edits);
    model.setSize(width, height, scale);
    const rad::CurvePoints points = plugin->periodCurve()->curvePoints();
    if (point < 0 || point >= points.count) return 2;
    double x;
    double y;
    model.handleCentre(points.points[point], x, y);
    std::printf("%ld %ld\n", std::lround(x), std::lround(y));
    return 0;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

bool readPicture(Display* display, Window window, Picture& picture)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels[static_cast<size_t>(y * picture.width + x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFFu;
        }
    }
    XDestroyImage(image);
    return true;
}

bool near(uint32_t pixel, const editor::Colour& colour)
{
    const auto channel = [](uint32_t value, double wanted) {
        return std::abs(static_cast<int>(value) - static_cast<int>(std::lround(wanted * 255.0))) <= 8;
    };
    return channel((pixel >> 16) & 0xFF, colour.red) && channel((pixel >> 8) & 0xFF, colour.green) &&
           channel(pixel & 0xFF, colour.blue);
}

bool writePicture(const std::string& path, const Picture& picture)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(&picture.width), sizeof picture.width);
    file.write(reinterpret_cast<const char*>(&picture.height), sizeof picture.height);
    file.write(reinterpret_cast<const char*>(picture.pixels.data()),
               static_cast<std::streamsize>(picture.pixels.size() * sizeof(uint32_t)));
    return static_cast<bool>(file);
}

bool loadPicture(const std::string& path, Picture& picture)
{
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(&picture.width), sizeof picture.width);
    file.read(reinterpret_cast<char*>(&picture.height), sizeof picture.height);
    if (!file || picture.width <= 0 || picture.height <= 0) return false;
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    file.read(reinterpret_cast<char*>(picture.pixels.data()),
              static_cast<std::streamsize>(picture.pixels.size() * sizeof(uint32_t)));
    return static_cast<bool>(file);
}

// Reads the window until shown says its picture is there, however long the editor takes
// (the drawing is another process's, which sends no event for it: the reads pause between
// them only to leave that process the processor); writes it to path if one is given.
int waitFor(Window window, const std::function<bool(const Picture&)>& shown, const std::string& path = {})
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    Picture picture;
    while (!(readPicture(display, window, picture) && shown(picture))) usleep(kReadPause);
    XCloseDisplay(display);
    return path.empty() || writePicture(path, picture) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 5 || args.size() == 6) && args[0] == "handle") {
        return printHandle(std::stoi(args[1]), std::stoi(args[2]), std::stod(args[3]), std::stoi(args[4]),
                           args.size() == 6 ? args[5] : std::string());
    }
    if (args.size() >= 2) {
        const auto window = static_cast<Window>(std::stoul(args[1], nullptr, 0));
        if (args.size() == 3 && args[0] == "drawn") {
            return waitFor(
                window,
                [](const Picture& p) { return near(p.at(p.width - 2, p.height - 2), editor::palette::kBackground); }, args[2]);
        }
        if (args.size() == 5 && args[0] == "handle-at") {
            const int x = std::stoi(args[2]);
            const int y = std::stoi(args[3]);
            return waitFor(
                window,
                [x, y](const Picture& p) {
                    return x >= 0 && y >= 0 && x < p.width && y < p.height && near(p.at(x, y), editor::palette::kHandle);
                }, args[4]);
        }
        if (args.size() == 3 && args[0] == "changed") {
            Picture before;
            if (!loadPicture(args[2], before)) return 2;
            return waitFor(
                window,
                [&before](const Picture& p) {
                    return p.width != before.width || p.height != before.height || p.pixels != before.pixels;
                });
        }
    }
    std::fprintf(stderr, "usage: see the head of %s\n", __FILE__);
    return 2;
}
