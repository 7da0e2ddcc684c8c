/*
 * Hosts the plug-in's editor for a test. SetUp clears DISPLAY before the bundle's processor and
 * controller come up. openEditor then creates the view, gives it the test frame, attaches it and
 * keeps its probe, and closeEditor undoes those steps in reverse; TearDown does the same for any
 * view still open. The input and render helpers use the probe without checking it, so they need an
 * open editor. Positions are given in unzoomed panel units and multiplied by the probe's zoom.
 */
#include "EditorFixture.h"

#include <cairo.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace keltor::test {

using namespace Steinberg;

std::vector<host::HandlerCall> editsOf(const std::vector<host::HandlerCall>& calls, Steinberg::Vst::ParamID id)
{
    std::vector<host::HandlerCall> found;
    for (const host::HandlerCall& call : calls) {
        // RestartComponent calls are dropped even when their id matches; every other call for the
        // id is kept in the order it was recorded.
        if (call.kind != host::HandlerCall::Kind::RestartComponent && call.id == id)
            found.push_back(call);
    }
    return found;
}

void EditorTest::SetUp()
{
    // No display: the frame draws offscreen whatever the machine offers.
    unsetenv("DISPLAY");
    BundleProcessorTest::SetUp();
}

void EditorTest::TearDown()
{
    if (view)
        closeEditor();
    BundleProcessorTest::TearDown();
}

void EditorTest::openEditor()
{
    IPlugView* made = controller().createView("editor");
    ASSERT_NE(made, nullptr);
    view = owned(made);
    ASSERT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ASSERT_EQ(view->setFrame(&plugFrame), kResultTrue);
    // Any window id: without a display the frame stays offscreen.
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    void* probeInterface = nullptr;
    ASSERT_EQ(view->queryInterface(Keltor::IEditorProbe::iid, &probeInterface), kResultOk);
    probe = static_cast<Keltor::IEditorProbe*>(probeInterface);
    probe->release(); // the view keeps it alive
}

void EditorTest::closeEditor()
{
    if (!view)
        return;
    view->removed();
    view->setFrame(nullptr);
    // The probe is cleared along with the view because its only reference is the view's.
    probe = nullptr;
    view = nullptr;
}

std::string EditorTest::dump() const
{
    if (probe == nullptr)
        return {};
    return dumpOf(*probe);
}

std::string EditorTest::dumpOf(Keltor::IEditorProbe& viewProbe)
{
    // The first call, with a null buffer, only returns the dump's length. The second fills a
    // buffer one char larger, so a length of 40 gets 41 bytes with room for the terminating zero.
    const int32 length = viewProbe.dumpTree(nullptr, 0);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    viewProbe.dumpTree(buffer.data(), length + 1);
    return std::string(buffer.data());
}

ViewTree EditorTest::tree() const
{
    return ViewTree::parse(dump());
}

int32 EditorTest::click(double x, double y, int32 buttons)
{
    // At zoom 1.5, the point (100, 20) reaches the probe as (150, 30). The release goes to the
    // same spot, and only the press's result is returned.
    const double zoom = probe->getZoom();
    const int32 result = probe->mouseDown(x * zoom, y * zoom, buttons);
    probe->mouseUp(x * zoom, y * zoom, buttons);
    return result;
}

RenderedImage EditorTest::renderPng(const std::string& name) const
{
    RenderedImage image;
    const std::string path = std::string(::testing::TempDir()) + name;
    EXPECT_EQ(probe->renderPng(path.c_str()), kResultOk) << path;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        // An opaque image's top byte is unused: every pixel reads as opaque.
        const uint32_t alpha = format == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0u;
        cairo_surface_flush(surface);
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < image.height; ++y) {
            // A row may be padded past width times four bytes, so each row starts at y times
            // stride.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(row[x] | alpha);
        }
    } else {
        ADD_FAILURE() << "unreadable PNG " << path;
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace keltor::test

namespace keltor::test {

namespace {
// Virtual key codes as keyVirtual takes them.
constexpr Steinberg::int32 kKeyReturn = 4;
constexpr Steinberg::int32 kKeyDown = 14;
} // namespace

void EditorTest::openSettingsMenu()
{
    // A spot of the panel that no control covers.
    const double zoom = probe->getZoom();
    probe->mouseDown(712.0 * zoom, 494.0 * zoom, kRightButton);
}

void EditorTest::chooseSetting(int entry, int subEntry)
{
    openSettingsMenu();
    // Down is pressed entry + 1 times before Return, so entry 2 sends three presses.
    for (int i = 0; i <= entry; ++i)
        probe->keyVirtual(kKeyDown, 0);
    probe->keyVirtual(kKeyReturn, 0);
    if (subEntry < 0)
        return;
    // Here Down is pressed only subEntry times, so subEntry 0 goes straight to Return.
    for (int i = 0; i < subEntry; ++i)
        probe->keyVirtual(kKeyDown, 0);
    probe->keyVirtual(kKeyReturn, 0);
}

} // namespace keltor::test
