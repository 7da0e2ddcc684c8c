/*
 * Provides the shared helpers of the toolkit tests. TestResources makes a temporary folder, sets
 * it as the toolkit's resource directory and writes cairo-drawn PNGs into it, undoing both when
 * destroyed. PngImage decodes a PNG through cairo into a row-major vector of Pixel, which `at`,
 * `countNear` and `near` compare against colours made by `pixelOf`. RecordingListener appends
 * control events in the order they arrive. The frame helpers open an offscreen CFrame, replay
 * mouse gestures through its platform entry points and read popup rectangles back from the frame's
 * text dump.
 */
#include "ToolkitTestSupport.h"

#include <cairo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace keltor::test {

using namespace VSTGUI;

namespace {

std::string makeTemporaryFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern's own buffer must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "keltor-vstgui-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void fill(cairo_t* cr, const CColor& color, double top, double width, double height)
{
    // CColor channels run from 0 to 255, while cairo takes 0 to 1.
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
    cairo_rectangle(cr, 0, top, width, height);
    cairo_fill(cr);
}

} // namespace

TestResources::TestResources() : folder(makeTemporaryFolder())
{
    setResourceDirectory(folder);
}

TestResources::~TestResources()
{
    setResourceDirectory("");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void TestResources::addPng(const std::string& name, int width, int height, const CColor& color)
{
    addPng(name, width, height, color, color);
}

void TestResources::addPng(const std::string& name, int width, int height, const CColor& upper, const CColor& lower)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // SOURCE writes the colour, alpha included, as it is, rather than blending it over the
    // transparent new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    fill(cr, upper, 0, width, height / 2.0);
    // The lower half takes the remaining height. For height 5 the split falls at 2.5, so row 2 is
    // covered half by each fill.
    fill(cr, lower, height / 2.0, width, height - height / 2.0);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, (std::filesystem::path(folder) / name).c_str());
    cairo_surface_destroy(surface);
}

PngImage::PngImage(const std::string& path)
{
    // On failure cairo returns an error surface rather than null. The image then stays 0 × 0 with
    // no pixels, and every `at` returns the all-zero Pixel.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Flushing before reading the raw data makes pending drawing visible in it.
        cairo_surface_flush(surface);
        imageWidth = cairo_image_surface_get_width(surface);
        imageHeight = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
        pixels.resize(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight));
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                uint32_t word = 0;
                // ARGB32 and RGB24 pixels are native-endian 32-bit words with alpha in the top
                // byte. memcpy reads each one without assuming alignment. Channels stay
                // premultiplied as cairo stores them, which changes nothing for opaque pixels.
                std::memcpy(&word, data + y * stride + x * 4, 4);
                Pixel& pixel = pixels[static_cast<size_t>(y) * imageWidth + x];
                // In RGB24 the top byte is unused, so those pixels count as opaque.
                pixel.alpha = hasAlpha ? static_cast<uint8_t>(word >> 24) : 255;
                pixel.red = static_cast<uint8_t>(word >> 16);
                pixel.green = static_cast<uint8_t>(word >> 8);
                pixel.blue = static_cast<uint8_t>(word);
            }
        }
    }
    cairo_surface_destroy(surface);
}

Pixel PngImage::at(int x, int y) const
{
    // Points outside the image give a zero Pixel, so `countNear` over an area past the edge treats
    // it as transparent black.
    if (x < 0 || y < 0 || x >= imageWidth || y >= imageHeight)
        return {};
    return pixels[static_cast<size_t>(y) * imageWidth + x];
}

int PngImage::countNear(int left, int top, int right, int bottom, const Pixel& color, int tolerance) const
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (near(at(x, y), color, tolerance))
                ++count;
        }
    }
    return count;
}

Pixel pixelOf(const CColor& color)
{
    return {color.red, color.green, color.blue, color.alpha};
}

bool near(const Pixel& a, const Pixel& b, int tolerance)
{
    // Each channel must lie within the tolerance on its own. With 8, {250,255,230,255} is near
    // {255,255,225,255}, since the differences are 5, 0, 5 and 0. The uint8_t values promote to
    // int, so the differences can go negative before abs.
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
           && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

std::string temporaryPath(const std::string& name)
{
    // The process id and the counter keep names distinct across calls and processes. The file
    // itself is not created.
    static std::atomic<int> counter {0};
    return (std::filesystem::temp_directory_path()
            / ("keltor-vstgui-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name))
        .string();
}

void RecordingListener::valueChanged(CControl* control)
{
    // A null control is recorded with value 0.
    events.push_back({ListenerEvent::Kind::Changed, control, control ? control->getValue() : 0.f});
}

void RecordingListener::controlBeginEdit(CControl* control)
{
    events.push_back({ListenerEvent::Kind::Begin, control, control->getValue()});
}

void RecordingListener::controlEndEdit(CControl* control)
{
    events.push_back({ListenerEvent::Kind::End, control, control->getValue()});
}

std::string RecordingListener::sequence() const
{
    std::string text;
    for (const ListenerEvent& event : events)
        text += event.kind == ListenerEvent::Kind::Begin ? 'B' : event.kind == ListenerEvent::Kind::End ? 'E' : 'C';
    return text;
}

CFrame* openOffscreenFrame(VSTGUIEditorInterface* editor, const CRect& size)
{
    auto* frame = new CFrame(size, editor);
    // Opening with no parent window keeps the frame offscreen. The caller owns it and releases it
    // with forget.
    frame->open(nullptr);
    return frame;
}

CMouseEventResult click(CFrame& frame, double x, double y, int32_t buttons)
{
    CPoint where(x, y);
    // The mouse-up is always sent, whatever the mouse-down answered. Only the mouse-down's result
    // is returned.
    const CMouseEventResult result = frame.platformOnMouseDown(where, CButtonState(buttons));
    CPoint up(x, y);
    frame.platformOnMouseUp(up, CButtonState(buttons));
    return result;
}

void drag(CFrame& frame, const CPoint& from, const CPoint& to, int32_t buttons, int steps)
{
    CPoint where = from;
    frame.platformOnMouseDown(where, CButtonState(buttons));
    for (int step = 1; step <= steps; ++step) {
        // The points are interpolated linearly, and the step count starts at 1, so the last move
        // lands on `to`. From (0,0) to (40,20) in 4 steps the moves go to (10,5), (20,10), (30,15)
        // and (40,20). With 0 steps no move is sent.
        CPoint point(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
        frame.platformOnMouseMoved(point, CButtonState(buttons));
    }
    CPoint end = to;
    frame.platformOnMouseUp(end, CButtonState(buttons));
}

CRect popupRect(const CFrame& frame, int level)
{
    return popupRect(frame.dumpTree(), level);
}

CRect popupRect(const std::string& dump, int level)
{
    std::istringstream lines(dump);
    std::string line;
    // The trailing space stops level 1 from matching a line for level 10.
    const std::string prefix = "Popup level=" + std::to_string(level) + " ";
    while (std::getline(lines, line)) {
        // rfind at position 0 tests whether the line starts with the prefix.
        if (line.rfind(prefix, 0) != 0)
            continue;
        const auto open = line.find('[');
        CRect rect;
        // All four numbers must parse. Otherwise the search goes on with later lines.
        if (open != std::string::npos
            && std::sscanf(line.c_str() + open, "[%lf,%lf,%lf,%lf]", &rect.left, &rect.top, &rect.right, &rect.bottom)
                   == 4)
            return rect;
    }
    // An empty CRect means no line for that level was found.
    return {};
}

} // namespace keltor::test
