#include "dsp/networks/ToneStack.h"

#include "dsp/networks/DesignRate.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/TwoTerminal.h"
#include "params/E12Tapers.h"
#include "params/FixedTapers.h"

namespace keltor {

namespace {

constexpr double kSourceResistance = 2700.0;
constexpr double kInputShunt = 100000.0;
constexpr double kLoadUpper = 330000.0;
constexpr double kLoadLower = 510000.0 - 330000.0;
constexpr double kPrewarp = 2000.0;
constexpr double kDamping = 0.001;

// The stack's core: every element except the source, the master pot and the load,
// that is C8, the TREBLE pot, R13, C9, C10, the BASS pot and the MIDDLE pot between
// the nodes I (input), W (TREBLE wiper) and ground. The core is a bridge, not a
// series-parallel network, so its forest sums are written out in closed form
// (each term is a spanning forest: resistances left out times C*s of capacitors kept).
struct CoreLegs {
    double c8;
    double c9;
    double c10;
    double r13;
    double trebleUpper;
    double trebleLower;
    double bassMiddle; // BASS pot in series with the upper MIDDLE segment
    double middleLower;
};

struct CoreSums {
    Polynomial<3> trees;       // spanning trees of the core
    Polynomial<3> treesInput;  // ... with I joined to ground
    Polynomial<3> treesOutput; // ... with W joined to ground
    Polynomial<3> treesBoth;   // ... with I and W joined to ground
    Polynomial<3> transfer;    // forests of two trees, I and W in one, ground in the other
};

CoreSums coreSums(const CoreLegs& k) noexcept
{
    const double c8 = k.c8;
    const double c9 = k.c9;
    const double c10 = k.c10;
    const double r13 = k.r13;
    const double tU = k.trebleUpper;
    const double tL = k.trebleLower;
    const double bm = k.bassMiddle;
    const double mL = k.middleLower;
    const double treble = tU + tL;
    const double c8c9 = c8 * c9;
    const double c8c10 = c8 * c10;
    const double c9c10 = c9 * c10;
    const double c8c9c10 = c8c9 * c10;
    CoreSums s{};
    s.trees.c = {
        0.0,
        c8 + c9 + c10,
        c8c9 * (r13 + treble) + c8c10 * (bm + r13 + treble) + c9c10 * bm,
        c8c9c10 * bm * (r13 + treble),
    };
    s.treesInput.c = {
        1.0,
        c8 * (bm + mL + treble) + c9 * (bm + mL + r13) + c10 * (mL + r13),
        c8c9 * ((bm + mL) * (r13 + treble) + r13 * treble) +
            c8c10 * (bm * (mL + r13) + mL * (r13 + treble) + r13 * treble) + c9c10 * bm * (mL + r13),
        c8c9c10 * bm * (mL * (r13 + treble) + r13 * treble),
    };
    s.treesOutput.c = {
        0.0,
        (c8 + c9 + c10) * (bm + mL + tL),
        c8c9 * ((bm + mL) * (r13 + treble) + tL * (r13 + tU)) +
            c8c10 * (bm * (mL + r13 + tU) + mL * (r13 + treble) + tL * (r13 + tU)) + c9c10 * bm * (mL + tL),
        c8c9c10 * bm * (mL * (r13 + treble) + tL * (r13 + tU)),
    };
    const double viaC9 = (bm + mL) * (r13 + tL) + r13 * tL;
    const double viaC10 = bm * (mL + r13) + mL * (r13 + tL) + r13 * tL;
    const double viaBoth = mL * r13 + mL * tL + r13 * tL;
    s.treesBoth.c = {
        bm + mL + tL,
        c8 * tU * (bm + mL + tL) + c9 * viaC9 + c10 * viaC10,
        c8c9 * tU * viaC9 + c8c10 * tU * viaC10 + c9c10 * bm * viaBoth,
        c8c9c10 * tU * bm * viaBoth,
    };
    s.transfer.c = {
        0.0,
        c8 * (bm + mL + tL) + c9 * (bm + mL) + c10 * mL,
        c8c9 * ((bm + mL) * (r13 + treble) + r13 * tL) + c8c10 * (bm * (mL + r13) + mL * (r13 + treble) + r13 * tL) +
            c9c10 * mL * bm,
        c8c9c10 * bm * (mL * (r13 + treble) + r13 * tL),
    };
    return s;
}

// Joins the core with the source branch (I to ground, the source shorted) and the
// output branch (W to ground): a two-terminal branch either joins its terminals in a
// spanning tree (its joined sum, the core then seen with those terminals merged) or
// keeps them apart (its open sum, the core then spanning them).
template <typename Branch>
auto determinant(const CoreSums& core, const Branch& output) noexcept
{
    const auto source = parallel(resistor(kSourceResistance), resistor(kInputShunt));
    return output.open * (source.open * core.trees + source.joined * core.treesInput) +
           output.joined * (source.open * core.treesOutput + source.joined * core.treesBoth);
}

} // namespace

ToneStackParts toneStackParts(const ToneStackKnobs& knobs, double vr6) noexcept
{
    const E12Tapers<double>& tapers = e12Tapers<double>();
    return {
        PotResistanceTable<double>.lookup(knobs.vr5),
        vr6,
        PotResistanceTable<double>.lookup(knobs.vr7),
        PotResistanceTable<double>.lookup(knobs.vr4Master),
        tapers.TaperR1k.lookup(knobs.r13),
        tapers.TaperC10p.lookup(knobs.c8),
        tapers.TaperC220p.lookup(knobs.c9),
        tapers.TaperC220p.lookup(knobs.c10),
        AudioTaperTable<double>.lookup(knobs.master),
        knobs.bypassMaster != 0.0,
    };
}

TransferFunction<double, 4> toneStackTransfer(const ToneStackParts& p, double bass, double middle,
                                              double treble) noexcept
{
    const CoreSums core = coreSums({
        p.c8,
        p.c9,
        p.c10,
        p.r13,
        (1.0 - treble) * p.vr5,
        treble * p.vr5,
        bass * p.vr7 + (1.0 - middle) * p.vr6,
        middle * p.vr6,
    });
    const auto load =
        series(parallel(resistor(kLoadUpper), capacitor(TrebleCapacitanceTaper.lookup(treble))), resistor(kLoadLower));
    // The numerator: the source side holds in, I and W (and the master wiper with its
    // upper segment), so the input shunt, the lower master segment and the load stay open.
    if (masterPotRemoved(p)) {
        return normalisedTransfer<4>(kInputShunt * core.transfer * load.open, determinant(core, load));
    }
    const double masterLower = p.masterRotation * p.vr4Master;
    const auto lowerAndLoad = parallel(resistor(masterLower), load);
    const auto master = series(resistor((1.0 - p.masterRotation) * p.vr4Master), lowerAndLoad);
    return normalisedTransfer<4>(kInputShunt * core.transfer * lowerAndLoad.open, determinant(core, master));
}

// The damped bilinear map with 1/s = alpha + delta*q, alpha = (1 + r)*t/w, delta = 2*t/w,
// except for the s^-2 terms: the denominator's uses 2*alpha0*delta (alpha0 = t/w) as its
// middle coefficient and the numerator's alpha1^2 (alpha1 = (1 - r)*t/w) as its constant,
// the stack's long-standing voicing near the top of the band.
std::array<double, 8> toneStackLanes(const TransferFunction<double, 4>& h, double fs) noexcept
{
    const Prewarp warp = prewarp(kPrewarp, fs);
    const double alpha = (1.0 + kDamping) * warp.t / warp.w;
    const double alpha0 = warp.t / warp.w;
    const double alpha1 = (1.0 - kDamping) * warp.t / warp.w;
    const double delta = 2.0 * warp.t / warp.w;
    const auto& a = h.a;
    const auto& b = h.b;
    const double alpha2 = alpha * alpha;
    const double alpha3 = alpha2 * alpha;
    const double delta2 = delta * delta;
    const double delta3 = delta2 * delta;
    const double d0 = a[0] * alpha2 * alpha2 + a[1] * alpha3 + a[2] * alpha2 + a[3] * alpha + a[4];
    const double d1 = (4.0 * a[0] * alpha3 + 3.0 * a[1] * alpha2 + 2.0 * a[2] * alpha0 + a[3]) * delta;
    const double d2 = (6.0 * a[0] * alpha2 + 3.0 * a[1] * alpha + a[2]) * delta2;
    const double d3 = (4.0 * a[0] * alpha + a[1]) * delta3;
    const double d4 = a[0] * delta2 * delta2;
    const double e0 = b[1] * alpha3 + b[2] * alpha1 * alpha1 + b[3] * alpha + b[4];
    const double e1 = (3.0 * b[1] * alpha2 + 2.0 * b[2] * alpha0 + b[3]) * delta;
    const double e2 = (3.0 * b[1] * alpha + b[2]) * delta2;
    const double e3 = b[1] * delta3;
    const double inverse = 1.0 / d0;
    const double g3 = -d4 * inverse;
    const double g2 = -d3 * inverse - g3;
    const double g1 = -d2 * inverse - g2;
    const double g0 = -d1 * inverse - g1;
    const double t3 = e3 * inverse / g2;
    const double t2 = (e2 * inverse - t3 * g2) / g1;
    const double t1 = (e1 * inverse - t2 * g1) / g0;
    const double t0 = e0 * inverse - t1 * g0;
    return {g0, g1 / g0, g2 / g1, g3 / g2, t0, t1, t2, t3};
}

template <typename T>
std::array<T, 8> designToneStack(const ToneStackParts& parts, double bass, double middle, double treble,
                                 double fs) noexcept
{
    return roundedLanes<T>(toneStackLanes(toneStackTransfer(parts, bass, middle, treble), fs));
}

template std::array<float, 8> designToneStack<float>(const ToneStackParts&, double, double, double, double) noexcept;
template std::array<double, 8> designToneStack<double>(const ToneStackParts&, double, double, double, double) noexcept;

} // namespace keltor
