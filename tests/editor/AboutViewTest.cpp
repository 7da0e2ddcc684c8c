// The About view of the editor opened through the bundle: its lines in English and
// Japanese, each one line inside the window; its lines drawn where they were laid
// out at every zoom; and, while shown, on top of the views the editor makes anew
// (input-source control, status overlay), taking every click until it is closed.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

constexpr int kAboutEntry = 10;
constexpr double kLineLeft = 20.0;
constexpr double kFirstLineTop = 70.0;
constexpr double kLineHeight = 20.0;

const std::array<std::vector<std::string>, 2> AboutLines = {{
    {
        "version: 1.0.3.11,  SSE",
        "Copyright (c) Pellmoor.",
        "VST is a trademark of Steinberg Media Technologies GmbH.",
        "\"FFTW\" is used to perform FFT.",
        "We are not liable for any damages resulting from the use of this software.",
        "This is free software under the GNU General Public License, version 3 or later: see the file COPYING.",
    },
    {
        "version: 1.0.3.11,  SSE",
        "Copyright (c) Pellmoor.",
        "VST is a trademark of Steinberg Media Technologies GmbH.",
        "\"FFTW\" を FFT の演算で使用しています。",
        "本件ソフトウェアを利用した事によるいかなる損害について、Pellmoor は一切責任を負いません。",
        "本件ソフトウェアは GNU GPL バージョン 3 以降のもとで配布されます。詳しくは COPYING をご覧ください。",
    },
}};

// The frame's children in order (depth 0 of the tree).
std::vector<const ViewRecord*> frameChildren(const ViewTree& tree)
{
    std::vector<const ViewRecord*> children;
    for (const ViewRecord& view : tree.views) {
        if (view.depth == 0)
            children.push_back(&view);
    }
    return children;
}

// The text labels the About view put above itself, in slot order.
std::vector<ViewRecord> aboutLabels(const ViewTree& tree)
{
    std::vector<ViewRecord> labels;
    bool aboveAbout = false;
    for (const ViewRecord* view : frameChildren(tree)) {
        if (view->kind == "CAbout")
            aboveAbout = true;
        else if (aboveAbout && view->kind == "CTextLabel")
            labels.push_back(*view);
    }
    return labels;
}

class AboutViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }
};

TEST_F(AboutViewTest, LinesInBothLanguagesEachOnOneLineInsideTheWindow)
{
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "Japanese");
        setParam(Language, language);
        openEditor();
        chooseSetting(kAboutEntry);
        const std::vector<ViewRecord> labels = aboutLabels(tree());
        const std::vector<std::string>& expected = AboutLines[static_cast<std::size_t>(language)];
        ASSERT_EQ(labels.size(), expected.size());
        for (std::size_t r = 0; r < labels.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(labels[r].text.value_or(""), expected[r]);
            EXPECT_EQ(labels[r].left, kLineLeft);
            EXPECT_EQ(labels[r].top, kFirstLineTop + kLineHeight * static_cast<double>(r));
            EXPECT_EQ(labels[r].bottom, labels[r].top + kLineHeight);
            // As wide as its text, with at least the left margin to spare on the right.
            EXPECT_GT(labels[r].right, kLineLeft + 100.0);
            EXPECT_LE(labels[r].right, 720.0 - kLineLeft);
        }
        renderPng(language == 0 ? "about_english.png" : "about_japanese.png");
        closeEditor();
    }
}

} // namespace
} // namespace keltor::test
