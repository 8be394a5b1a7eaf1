// SPDX-License-Identifier: MIT
// The editor over a real effect, drawn into an image of cairo's with a border around the
// view that the drawing must leave as it was; and a record of the edits it sends.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "editor/editor_model.h"
#include "editor/palette.h"
#include "framework/plugin.h"

namespace editor_tests {

struct Edit {
    enum class Kind { Begin, Perform, End };
    Kind kind;
    int32_t parameter;
    float normalized = 0.0f;
};

class RecordedEdits final : public editor::ParameterEdits {
public:
    void beginEdit(int32_t parameter) override { edits.push_back({Edit::Kind::Begin, parameter}); }
    void performEdit(int32_t parameter, float normalized) override
    {
        edits.push_back({Edit::Kind::Perform, parameter, normalized});
    }
    void endEdit(int32_t parameter) override { edits.push_back({Edit::Kind::End, parameter}); }

    std::vector<Edit> edits;
};

struct ViewSize {
    int32_t width;
    int32_t height;
    double scale;
};

// Two sizes, each at two scales, in device pixels.
inline const ViewSize kViewSizes[] = {{520, 300, 1.0}, {1040, 600, 2.0}, {800, 460, 1.0}, {1600, 920, 2.0}};

inline std::string nameOf(const ViewSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " at " + std::to_string(size.scale);
}

struct EditorRig {
    EditorRig() : plugin(rad::createPlugin()), model(*plugin, edits) {}

    std::unique_ptr<rad::Plugin> plugin;
    RecordedEdits edits;
    editor::EditorModel model;
};

// The view drawn kBorder pixels in from each edge of an image filled with kOutside.
class Picture {
public:
    static constexpr int32_t kBorder = 24;
    static constexpr uint32_t kOutside = 0x00FF00FF;

    explicit Picture(const editor::EditorModel& model)
        : width(model.layout().width + 2 * kBorder), height(model.layout().height + 2 * kBorder)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1.0, 0.0, 1.0);
        cairo_paint(cr);
        cairo_translate(cr, kBorder, kBorder);
        editor::drawEditor(cr, model);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Picture() { cairo_surface_destroy(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The pixel of the image, 0x00RRGGBB.
    uint32_t imagePixel(int32_t x, int32_t y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, sizeof pixel);
        return pixel & 0x00FFFFFFu;
    }
    // The pixel at the view's own coordinates.
    uint32_t at(int32_t x, int32_t y) const { return imagePixel(x + kBorder, y + kBorder); }

    int32_t width;
    int32_t height;

private:
    cairo_surface_t* surface;
};

// Whether a pixel has the colour, each channel within tolerance of 255.
inline bool hasColour(uint32_t pixel, const editor::Colour& colour, int32_t tolerance = 40)
{
    const auto near = [tolerance](uint32_t channel, double wanted) {
        return std::abs(static_cast<int32_t>(channel) - static_cast<int32_t>(std::lround(wanted * 255.0))) <= tolerance;
    };
    return near((pixel >> 16) & 0xFF, colour.red) && near((pixel >> 8) & 0xFF, colour.green) &&
           near(pixel & 0xFF, colour.blue);
}

}  // namespace editor_tests
