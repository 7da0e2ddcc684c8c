#include "EditorFixture.h"

#include <cstdlib>
#include <vector>

namespace keltor::test {

using namespace Steinberg;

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
    probe = nullptr;
    view = nullptr;
}

std::string EditorTest::dump() const
{
    if (probe == nullptr)
        return {};
    const int32 length = probe->dumpTree(nullptr, 0);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    probe->dumpTree(buffer.data(), length + 1);
    return std::string(buffer.data());
}

ViewTree EditorTest::tree() const
{
    return ViewTree::parse(dump());
}

int32 EditorTest::click(double x, double y, int32 buttons)
{
    const double zoom = probe->getZoom();
    const int32 result = probe->mouseDown(x * zoom, y * zoom, buttons);
    probe->mouseUp(x * zoom, y * zoom, buttons);
    return result;
}

void EditorTest::renderPng(const std::string& name) const
{
    const std::string path = std::string(::testing::TempDir()) + name;
    EXPECT_EQ(probe->renderPng(path.c_str()), kResultOk) << path;
}

} // namespace keltor::test

namespace keltor::test {

namespace {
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
    for (int i = 0; i <= entry; ++i)
        probe->keyVirtual(kKeyDown, 0);
    probe->keyVirtual(kKeyReturn, 0);
    if (subEntry < 0)
        return;
    for (int i = 0; i < subEntry; ++i)
        probe->keyVirtual(kKeyDown, 0);
    probe->keyVirtual(kKeyReturn, 0);
}

} // namespace keltor::test
