// `keltor-host editor`: its command line, the offscreen render of an editor that the
// controller gives (a test editor here), the window mode under Xvfb, and the tool run
// on the built bundle.
#include "TestEditor.h"
#include "ToolkitTestSupport.h"
#include "XvfbServer.h"

#include "../host/ProcessRunner.h"
#include "host/editor/EditorCommand.h"
#include "host/editor/EditorWindow.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Steinberg;
using namespace keltor::host;
using namespace keltor::test;

TEST(EditorCommandLine, ReadsTheOptions)
{
    std::string error;
    // The two positional arguments name the bundle and the image. --zoom and --language become
    // parameter entries after the --param ones, so zoom "125" is stored as "125%" and language
    // "ja" as a normalized value of 1.
    const std::optional<EditorOptions> options = parseEditorOptions(
        {"B.vst3", "out.png", "--param", "Gain=3", "--zoom", "125", "--language", "ja", "--dump"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->bundle, "B.vst3");
    EXPECT_EQ(options->output, "out.png");
    EXPECT_FALSE(options->window);
    EXPECT_TRUE(options->dump);
    ASSERT_EQ(options->parameters.size(), 3u);
    EXPECT_EQ(options->parameters[0].parameter, "Gain");
    EXPECT_EQ(options->parameters[0].value, "3");
    EXPECT_EQ(options->parameters[1].parameter, "Zoom");
    EXPECT_EQ(options->parameters[1].value, "125%");
    EXPECT_EQ(options->parameters[2].parameter, "Language");
    EXPECT_TRUE(options->parameters[2].normalized);
    EXPECT_EQ(options->parameters[2].value, "1");

    // With --window no image path is given, and a zoom of "2" is stored as "200%".
    const std::optional<EditorOptions> window = parseEditorOptions({"B.vst3", "--window", "--zoom", "2"}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_TRUE(window->window);
    EXPECT_EQ(window->parameters[0].value, "200%");
}

TEST(EditorCommandLine, RefusesWhatDoesNotFit)
{
    // Each list breaks one rule: no output, two outputs, an output together with --window, a zoom
    // that is not a number, language "fr", a --param with no '=', a --zoom with no value, and an
    // unknown flag.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string> {"B.vst3"}, {"B.vst3", "a.png", "b.png"}, {"B.vst3", "a.png", "--window"},
          {"B.vst3", "a.png", "--zoom", "big"}, {"B.vst3", "a.png", "--language", "fr"},
          {"B.vst3", "a.png", "--param", "Gain"}, {"B.vst3", "a.png", "--zoom"}, {"B.vst3", "a.png", "--fast"}}) {
        std::string error;
        EXPECT_FALSE(parseEditorOptions(arguments, error)) << arguments.back();
        // Every refusal must also leave a message in `error`.
        EXPECT_FALSE(error.empty());
    }
}

// Each test gets its own TestController, which is handed to showEditor or asked for a view and
// then released in TearDown.
class EditorCommandTest : public ::testing::Test {
protected:
    void SetUp() override { controller = new TestController(); }
    void TearDown() override { controller->release(); }
    TestController* controller = nullptr;
};

TEST_F(EditorCommandTest, RendersTheEditorWithTheParametersSet)
{
    const std::string path = temporaryPath("command.png");
    std::string error;
    // The controller is passed to showEditor directly, and --dump asks for the view tree to be
    // written to `out`.
    const std::optional<EditorOptions> options =
        parseEditorOptions({"unused.vst3", path, "--param", "Bypass=1", "--dump"}, error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(showEditor(*controller, *options, out, err), 0) << err.str();
    const PngImage image(path);
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.height(), 100);
    // The point (30,30) lies inside the button's rectangle [20,20,60,40], which is green because
    // Bypass was set to 1.
    EXPECT_EQ(image.at(30, 30), pixelOf(VSTGUI::kGreenCColor)) << "the button shows Bypass on";
    EXPECT_NE(out.str().find("COnOffButton [20,20,60,40] visible=1 mouse=1 transparent=0 tag=1 value=1"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("wrote "), std::string::npos);
    std::remove(path.c_str());
}

TEST_F(EditorCommandTest, NamesAParameterThePluginLacks)
{
    std::string error;
    const std::optional<EditorOptions> options = parseEditorOptions({"unused.vst3", "x.png", "--zoom", "125"}, error);
    std::ostringstream out;
    std::ostringstream err;
    // Parsing succeeds, but --zoom becomes a Zoom parameter that TestController does not have, so
    // showEditor returns 1 and names that parameter in err.
    EXPECT_EQ(showEditor(*controller, *options, out, err), 1);
    EXPECT_NE(err.str().find("no parameter \"Zoom\""), std::string::npos) << err.str();
}

TEST_F(EditorCommandTest, WindowModeAttachesAndRemovesTheView)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // Casting down through each base in turn reaches the TestEditor behind the view, and its open
    // and close counters show what window mode did.
    auto* editor = static_cast<TestEditor*>(static_cast<Vst::VSTGUIEditor*>(static_cast<Vst::EditorView*>(
        static_cast<CPluginView*>(view))));
    std::ostringstream err;
    EXPECT_TRUE(runEditorWindow(*view, err, 300)) << err.str();
    // One open and one close mean the editor was attached and then removed before runEditorWindow
    // returned.
    EXPECT_EQ(editor->opens, 1);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_FALSE(editor->isOpen());
    view->release();
}

TEST(EditorTool, RendersTheBundlesEditorOrSaysItHasNone)
{
    const std::string path = temporaryPath("bundle.png");
    const CommandResult result =
        runCommand(shellQuoted(KELTOR_HOST_TOOL) + " editor " + shellQuoted(KELTOR_BUNDLE_PATH) + " " + shellQuoted(path));
    // The built bundle may or may not give an editor, so either a 720 by 500 image or exit code 1
    // with that message passes.
    if (result.exitCode == 0) {
        const PngImage image(path);
        EXPECT_EQ(image.width(), 720);
        EXPECT_EQ(image.height(), 500);
        std::remove(path.c_str());
    } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find("the plug-in gives no editor view"), std::string::npos) << result.output;
    }
}

} // namespace
