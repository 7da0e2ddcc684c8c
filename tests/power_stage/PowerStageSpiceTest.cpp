// The analogue circuits behind the power stage's designs, simulated in ngspice, against
// the response the designed lanes imply: the lanes' z-domain response (solved from the
// network's step) at the z the design's transform assigns to s = j*2*pi*f. For the
// plain bilinear transform that z is e^(j*w) at the bilinear-warped frequency.
//
// Tolerance: the transform is exact algebra, so only rounding separates the two sides:
// ngspice solves the AC system in double and prints 17 digits, and the lanes carry the
// double rounding of the design, whose mapping divides by products of gains spanning up
// to six decades at the highest rates. Measured, the double lanes agree to about 1e-11 of
// the response; 1e-8 leaves room for other libm and ngspice builds. Float lanes are the
// same design rounded once to single precision; measured, they agree to below 1e-6 (the
// poles near z = 1 amplify the rounding), so they get 2e-5. A wrong part, side, sign or
// transform is off by whole percent or more; R21 loading the speaker node, which the
// design leaves out, already shows as 1e-4.
#include "NetworkResponse.h"
#include "ReferencePostPhaseInverterParts.h"
#include "SpiceAc.h"

#include "dsp/amp/PostPhaseInverterDesign.h"
#include "dsp/amp/PowerAmpLoopDesign.h"
#include "dsp/amp/SpeakerLoadDesign.h"
#include "dsp/amp/SpeakerLoadImpedance.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace keltor {
namespace {

using test::Complex;
using test::spiceNumber;

constexpr double kDoubleTolerance = 1e-8;
constexpr double kFloatTolerance = 2e-5;

// The speaker impedance as a load: an s-domain block turns V(node) into the load
// current V*DL/NL (as a voltage), and a controlled current source draws it from the node.
std::string speakerLoad(const std::string& node)
{
    std::ostringstream out;
    out << "Aload " << node << " zcur zl\n";
    out << ".model zl s_xfer(gain=1.0 num_coeff=[";
    for (std::size_t k = 5; k-- > 0;) {
        out << spiceNumber(SpeakerImpedanceDenominator[k]) << (k > 0 ? " " : "");
    }
    out << "] den_coeff=[";
    for (std::size_t k = 5; k-- > 0;) {
        out << spiceNumber(SpeakerImpedanceNumerator[k]) << (k > 0 ? " " : "");
    }
    out << "] int_ic=[0 0 0 0])\n";
    out << "Gload " << node << " 0 zcur 0 1\n";
    return out.str();
}

// A resistor, or a short (0 V source) for 0 ohm, which SPICE does not take as a resistor.
std::string resistor(const std::string& name, const std::string& a, const std::string& b, double ohms)
{
    if (ohms == 0.0) {
        return "V" + name + " " + a + " " + b + " 0\n";
    }
    return "R" + name + " " + a + " " + b + " " + spiceNumber(ohms) + "\n";
}

template <typename Lanes>
void compare(const test::SpiceSweep& sweep, std::size_t vector, const Lanes& lanes, std::size_t order,
             std::size_t firstTap, std::size_t tapCount, double prewarpHz, double fs, double damping,
             double tolerance, const char* what)
{
    ASSERT_GT(sweep.frequencies.size(), 20U) << what << ": " << sweep.error;
    double worst = 0.0;
    for (std::size_t k = 0; k < sweep.frequencies.size(); ++k) {
        const double frequency = sweep.frequencies[k];
        const Complex& expected = sweep.responses[vector][k];
        const Complex got = test::impliedAnalogueResponse(test::asDoubles(lanes), order, firstTap, tapCount, prewarpHz,
                                                          fs, damping, frequency);
        const double error = std::abs(got - expected) / std::abs(expected);
        worst = std::max(worst, error);
        EXPECT_LT(error, tolerance) << what << " at " << frequency << " Hz";
    }
    ::testing::Test::RecordProperty(what, std::to_string(worst));
}

class PowerStageSpiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ngspiceAvailable()) {
            GTEST_SKIP() << "ngspice is not installed";
        }
    }
};

// ---- Post-phase-inverter networks, as the circuit is described for each side.

PostPhaseInverterParts ppiParts(double r34, double r35, double c14, double c16, double r23, double r24, double c15)
{
    PostPhaseInverterParts p = test::referencePostPhaseInverterParts();
    p.c14 = c14;
    p.c16 = c16;
    p.r23 = r23;
    p.r24 = r24;
    p.r34 = r34;
    p.r35 = r35;
    p.c15 = c15;
    p.loopScalarA = 0.87;
    p.loopScalarB = 0.91;
    return p;
}

std::string ppiNetlist(PostPhaseInverterSide side, const PostPhaseInverterParts& p)
{
    const bool a = side == PostPhaseInverterSide::A;
    const std::string driven = a ? "pa" : "pb";
    const std::string far = a ? "pb" : "pa";
    std::ostringstream n;
    n << "Vin in 0 AC 1\n";
    n << "Rsource in " << driven << " 13000\n";
    n << "Rfar " << far << " 0 43000\n";
    n << "C15 pa pb " << spiceNumber(p.c15 * (a ? p.loopScalarB : p.loopScalarA)) << '\n';
    n << "C14 pa ga " << spiceNumber(p.c14) << '\n' << "R23 ga 0 " << spiceNumber(p.r23) << '\n';
    n << "C16 pb gb " << spiceNumber(p.c16) << '\n' << "R24 gb 0 " << spiceNumber(p.r24) << '\n';
    // R34 sits on the driven side of each network, R35 on the far side.
    n << resistor("34", a ? "ga" : "gb", a ? "ia" : "ib", p.r34);
    n << resistor("35", a ? "gb" : "ga", a ? "ib" : "ia", p.r35);
    n << "Cina ia xa " << spiceNumber(4.8e-11 * p.loopScalarA) << '\n' << "Rina xa 0 20000\n";
    n << "Cinb ib xb " << spiceNumber(4.8e-11 * p.loopScalarB) << '\n' << "Rinb xb 0 20000\n";
    n << "Eout out 0 " << (a ? "ia ib " : "ib ia ") << spiceNumber(postPhaseInverterGain(side, p)) << '\n';
    return n.str();
}

TEST_F(PowerStageSpiceTest, PostPhaseInverterNetworks)
{
    const std::vector<PostPhaseInverterParts> cases = {
        ppiParts(1500, 1500, 22e-9, 22e-9, 220000, 220000, 47e-12),
        ppiParts(0, 4700, 22e-9, 47e-9, 220000, 100000, 2.2e-9), // a shorted stopper; unequal sides
        ppiParts(22000, 100, 4.7e-9, 100e-9, 1e6, 47000, 22e-9),
    };
    for (const double fs : {352800.0, 192000.0}) {
        for (const PostPhaseInverterParts& parts : cases) {
            for (const auto side : {PostPhaseInverterSide::A, PostPhaseInverterSide::B}) {
                const auto sweep = test::runSpiceAc(ppiNetlist(side, parts), {"v(out)"}, 10, 1.0, 0.45 * fs);
                const auto lanesD = designPostPhaseInverterNetwork<double>(side, parts, fs).lanes;
                const auto lanesF = designPostPhaseInverterNetwork<float>(side, parts, fs).lanes;
                const char* name = side == PostPhaseInverterSide::A ? "network A" : "network B";
                compare(sweep, 0, lanesD, 5, 5, 5, 8000.0, fs, 0.0, kDoubleTolerance, name);
                compare(sweep, 0, lanesF, 5, 5, 5, 8000.0, fs, 0.0, kFloatTolerance, name);
            }
        }
    }
}

// ---- Speaker load: the output stage's source resistance driving the speaker impedance.

TEST_F(PowerStageSpiceTest, SpeakerLoad)
{
    struct Case {
        int32_t step;
        double damping;
    };
    for (const Case c : {Case{0, 4.0}, Case{0, 1.0}, Case{5, 1.0}, Case{7, 0.2}}) {
        const AttenuatorLoad load = attenuatorLoad(c.step);
        std::ostringstream n;
        n << "Vin in 0 AC 1\n";
        n << "Edrive a 0 in 0 " << spiceNumber(load.level) << '\n';
        n << "Rsource a l " << spiceNumber(load.sourceFactor * c.damping) << '\n';
        n << speakerLoad("l");
        for (const double fs : {352800.0, 88200.0}) {
            const auto sweep = test::runSpiceAc(n.str(), {"v(l)"}, 10, 1.0, 0.45 * fs);
            compare(sweep, 0, designSpeakerLoad<double>(c.step, c.damping, fs).lanes, 4, 4, 5, 1000.0, fs, 0.001,
                    kDoubleTolerance, "speaker load");
            compare(sweep, 0, designSpeakerLoad<float>(c.step, c.damping, fs).lanes, 4, 4, 5, 1000.0, fs, 0.001,
                    kFloatTolerance, "speaker load");
        }
    }
}

// ---- The power-amp loop.
//
// The feedback node F is a real node: the tail Zt from a source of -x, R21 from the
// (buffered) speaker node L, and the presence network to ground. Its voltage is the second output,
// y2 = a2*x + beta*V(L). The forward path drives the coupling high-pass with
// -v*gf*(x + y2) and the load through the source resistance, V(L) = -v*gf*HP*Lambda*(x + y2),
// which closes the loop to y2 = (a2 - G)/(1 + G). The first output follows the tail's split
// of the same node, y1 = alpha*y2 - (1 - alpha)*x, which is (a1 - G)/(1 + G).

PowerAmpLoopParts loopParts(int32_t presenceType, double rotation, double volume, double c12, double r21,
                            int32_t step, double damping)
{
    PowerAmpLoopParts p;
    p.presenceType = presenceType;
    p.presenceRotation = rotation;
    p.ppiVolume = volume;
    p.r17 = 470;
    p.r18 = 4700;
    p.r20 = 10000;
    p.r21 = r21;
    p.r22 = 82000;
    p.r23 = 220000;
    p.r24 = 470000;
    p.r25 = 100000;
    p.vr8 = presenceType == 0 ? 5000 : 25000;
    p.c12 = c12;
    p.c14 = 22e-9;
    p.c16 = 47e-9;
    p.attenuatorStep = step;
    p.damping = damping;
    return p;
}

std::string loopNetlist(const PowerAmpLoopParts& p)
{
    const PhaseInverterTail tail = phaseInverterTail(p.r17, p.r20);
    const double alpha = tail.alpha();
    const double forward = p.ppiVolume * phaseInverterForwardGain(p);
    const AttenuatorLoad load = attenuatorLoad(p.attenuatorStep);
    std::ostringstream n;
    n << "Vin in 0 AC 1\n";
    n << "Einv m 0 in 0 -1\n";
    n << "Rtail m f " << spiceNumber(tail.y / tail.x) << '\n';
    // R21 takes the speaker voltage from a buffer: the design treats the speaker node as
    // unloaded by the feedback path (R21 would shift the 16 ohm divider by about 1e-4).
    n << "Ebuffer lb 0 l 0 1\n";
    n << "R21 lb f " << spiceNumber(p.r21) << '\n';
    if (p.presenceType == 0) {
        const double rotation = std::max(p.presenceRotation, 0.026);
        n << "Rvr8top f w " << spiceNumber((1.0 - rotation) * p.vr8) << '\n';
        n << "Rvr8bottom w 0 " << spiceNumber(rotation * p.vr8) << '\n';
    } else {
        n << "R18 f 0 " << spiceNumber(p.r18) << '\n';
        n << "Rvr8 f w " << spiceNumber((1.0 - p.presenceRotation) * p.vr8) << '\n';
    }
    n << "C12 w 0 " << spiceNumber(p.c12) << '\n';
    n << "Bdrive d 0 V = " << spiceNumber(-forward) << " * (v(in) + v(f))\n";
    n << "Ccoupling d g " << spiceNumber(0.5 * (p.c14 + p.c16)) << '\n';
    n << "Rgrid g 0 " << spiceNumber(0.5 * (p.r23 + p.r24)) << '\n';
    n << "Elevel a 0 g 0 " << spiceNumber(load.level) << '\n';
    n << "Rsource a l " << spiceNumber(load.sourceFactor * p.damping) << '\n';
    n << speakerLoad("l");
    n << "By1 y1 0 V = " << spiceNumber(alpha) << " * v(f) - " << spiceNumber(1.0 - alpha) << " * v(in)\n";
    return n.str();
}

TEST_F(PowerStageSpiceTest, PowerAmpLoop)
{
    const std::vector<PowerAmpLoopParts> cases = {
        loopParts(0, 0.5, 0.5, 100e-9, 100000, 0, 1.0),
        loopParts(1, 0.5, 0.5, 100e-9, 100000, 0, 1.0),
        loopParts(0, 0.9, 1.0, 22e-9, 47000, 6, 0.6),
        loopParts(1, 0.2, 0.086, 1e-6, 1e6, 3, 4.0),
    };
    for (const double fs : {352800.0, 176400.0}) {
        for (const PowerAmpLoopParts& parts : cases) {
            const auto sweep = test::runSpiceAc(loopNetlist(parts), {"v(y1)", "v(f)"}, 10, 1.0, 0.45 * fs);
            const auto lanesD = designPowerAmpLoop<double>(parts, fs).lanes;
            const auto lanesF = designPowerAmpLoop<float>(parts, fs).lanes;
            compare(sweep, 0, lanesD, 6, 6, 7, 1000.0, fs, 0.001, kDoubleTolerance, "loop y1");
            compare(sweep, 1, lanesD, 6, 13, 7, 1000.0, fs, 0.001, kDoubleTolerance, "loop y2");
            compare(sweep, 0, lanesF, 6, 6, 7, 1000.0, fs, 0.001, kFloatTolerance, "loop y1");
            compare(sweep, 1, lanesF, 6, 13, 7, 1000.0, fs, 0.001, kFloatTolerance, "loop y2");
        }
    }
}

} // namespace
} // namespace keltor
