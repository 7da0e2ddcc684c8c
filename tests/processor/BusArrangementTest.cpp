// Bus arrangements as the host negotiates them: what the buses take, what the
// host is told, and the bus names that follow.
#include "BundleProcessor.h"

#include "host/Text.h"

namespace keltor::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Holds the request, the result expected from setBusArrangements, the arrangements read back
// afterwards, and the bus names expected then.
struct ArrangementCase {
    const char* name;
    SpeakerArrangement input;
    SpeakerArrangement output;
    tresult result;
    SpeakerArrangement inputTaken;
    SpeakerArrangement outputTaken;
    const char* inputName;
    const char* outputName;
};

// A one-channel arrangement that is not kMono. The processor answers false and takes mono instead.
constexpr SpeakerArrangement kCentreOnly = kSpeakerC;

const ArrangementCase kArrangementCases[] = {
    {"StereoStereo", SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue, SpeakerArr::kStereo,
     SpeakerArr::kStereo, "Stereo In", "Stereo Out"},
    {"MonoStereo", SpeakerArr::kMono, SpeakerArr::kStereo, kResultTrue, SpeakerArr::kMono, SpeakerArr::kStereo,
     "Mono In", "Stereo Out"},
    {"StereoMono", SpeakerArr::kStereo, SpeakerArr::kMono, kResultTrue, SpeakerArr::kStereo, SpeakerArr::kMono,
     "Stereo In", "Mono Out"},
    {"MonoMono", SpeakerArr::kMono, SpeakerArr::kMono, kResultTrue, SpeakerArr::kMono, SpeakerArr::kMono, "Mono In",
     "Mono Out"},
    // Not taken as asked: the nearest supported arrangement, and the host is told.
    {"CentreSpeaker", kCentreOnly, SpeakerArr::kStereo, kResultFalse, SpeakerArr::kMono, SpeakerArr::kStereo,
     "Mono In", "Stereo Out"},
    {"FivePointOne", SpeakerArr::k51, SpeakerArr::kStereo, kResultFalse, SpeakerArr::kStereo, SpeakerArr::kStereo,
     "Stereo In", "Stereo Out"},
    {"EmptyInput", SpeakerArr::kEmpty, SpeakerArr::kMono, kResultFalse, SpeakerArr::kStereo, SpeakerArr::kMono,
     "Stereo In", "Mono Out"},
    {"QuadOutput", SpeakerArr::kMono, SpeakerArr::k40Cine, kResultFalse, SpeakerArr::kMono, SpeakerArr::kStereo,
     "Mono In", "Stereo Out"},
};

void PrintTo(const ArrangementCase& c, std::ostream* out)
{
    *out << c.name;
}

class BusArrangementTest : public BundleProcessorTest, public ::testing::WithParamInterface<ArrangementCase> {
protected:
    // Reads back the arrangement of bus 0 in the given direction; it stays 0 if the call fails.
    SpeakerArrangement arrangement(BusDirection direction)
    {
        SpeakerArrangement taken = 0;
        EXPECT_EQ(plugin->processor().getBusArrangement(direction, 0, taken), kResultTrue);
        return taken;
    }

    // The bus name is converted from the SDK's UTF-16 string, reading at most 128 units.
    std::string busName(BusDirection direction)
    {
        BusInfo info {};
        EXPECT_EQ(plugin->component().getBusInfo(kAudio, direction, 0, info), kResultTrue);
        return host::toUtf8(info.name, 128);
    }
};

TEST_P(BusArrangementTest, TakesWhatItSupportsAndSaysWhetherThatWasTheRequest)
{
    const ArrangementCase& c = GetParam();
    SpeakerArrangement inputs[] = {c.input};
    SpeakerArrangement outputs[] = {c.output};
    // The result is true only when both requested arrangements were taken unchanged. In every
    // case, the taken arrangements and names are checked against the table.
    EXPECT_EQ(plugin->processor().setBusArrangements(inputs, 1, outputs, 1), c.result);
    EXPECT_EQ(arrangement(kInput), c.inputTaken);
    EXPECT_EQ(arrangement(kOutput), c.outputTaken);
    EXPECT_EQ(busName(kInput), c.inputName);
    EXPECT_EQ(busName(kOutput), c.outputName);
}

INSTANTIATE_TEST_SUITE_P(Requests, BusArrangementTest, ::testing::ValuesIn(kArrangementCases),
                         [](const auto& info) { return std::string(info.param.name); });

using BusCountTest = BusArrangementTest;

// Before any request, each direction has one stereo audio bus and there is no event input bus.
TEST_F(BusCountTest, OneBusEachIsCreatedStereoAndOtherCountsChangeNothing)
{
    EXPECT_EQ(plugin->component().getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(plugin->component().getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(plugin->component().getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(busName(kInput), "Stereo In");
    EXPECT_EQ(busName(kOutput), "Stereo Out");

    SpeakerArrangement mono[] = {SpeakerArr::kMono, SpeakerArr::kMono};
    // Requests are refused when there is not exactly one input and one output bus, or when the
    // input array is null. None of them changes the stereo arrangements.
    EXPECT_EQ(plugin->processor().setBusArrangements(mono, 0, mono, 1), kResultFalse);
    EXPECT_EQ(plugin->processor().setBusArrangements(mono, 1, mono, 0), kResultFalse);
    EXPECT_EQ(plugin->processor().setBusArrangements(mono, 2, mono, 1), kResultFalse);
    EXPECT_EQ(plugin->processor().setBusArrangements(nullptr, 1, mono, 1), kResultFalse);
    EXPECT_EQ(arrangement(kInput), SpeakerArr::kStereo);
    EXPECT_EQ(arrangement(kOutput), SpeakerArr::kStereo);
}

TEST_F(BusCountTest, ArrangementsAreFixedWhileActive)
{
    // The default prepare activates processing; a mono request is then refused and stereo stays.
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    SpeakerArrangement mono[] = {SpeakerArr::kMono};
    EXPECT_EQ(plugin->processor().setBusArrangements(mono, 1, mono, 1), kResultFalse);
    EXPECT_EQ(arrangement(kInput), SpeakerArr::kStereo);
    // Once stopped, the same request succeeds and the input becomes mono.
    plugin->stop();
    EXPECT_EQ(plugin->processor().setBusArrangements(mono, 1, mono, 1), kResultTrue);
    EXPECT_EQ(arrangement(kInput), SpeakerArr::kMono);
}

} // namespace
} // namespace keltor::test
