/*
 * Checks, in both float and double, the piecewise-linear tapers that turn a 0 to 10 knob position
 * into a part value. Each ParameterTaper holds breakpoint arrays x and y with a stored slope per
 * segment. TaperView erases the table length so one loop can walk all eleven tapers returned by
 * allTapers. The tests fix known lookups, the stored slopes, values at breakpoints, clamping of
 * out-of-range and NaN input, which segment a breakpoint uses, float/double agreement, and that
 * the E12 tables hold the series values.
 */
#include "params/E12Tapers.h"
#include "params/FixedTapers.h"
#include "params/ParameterTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace keltor {
namespace {

// A taper seen through its arrays, whatever its length, in the type T.
template <typename T>
struct TaperView {
    const char* name;
    const T* x;
    const T* y;
    const T* slope;
    std::size_t size;
    // Wraps the taper's own lookup, so the view holds no copy of the table.
    std::function<T(T)> lookup;
};

template <typename T, std::size_t N>
TaperView<T> view(const char* name, const ParameterTaper<T, N>& taper)
{
    // The lambda captures the taper by reference, so the taper must outlive the view. Every taper
    // passed here is a table reached through a reference or a variable template.
    return {name, taper.x.data(), taper.y.data(), taper.slope.data(), N, [&taper](T v) { return taper.lookup(v); }};
}

template <typename T>
std::vector<TaperView<T>> allTapers()
{
    const E12Tapers<T>& e12 = e12Tapers<T>();
    // The order is fixed and the same for float and double; the float/double agreement test pairs
    // entries by index and relies on it.
    return {view("TaperR1k", e12.TaperR1k),
            view("TaperC10p", e12.TaperC10p),
            view("TaperC220p", e12.TaperC220p),
            view("TaperR100", e12.TaperR100),
            view("TaperR10", e12.TaperR10),
            view("TaperC150n", e12.TaperC150n),
            view("PotResistanceTable", PotResistanceTable<T>),
            view("PresencePotTables[0]", PresencePotTables<T>[0]),
            view("PresencePotTables[1]", PresencePotTables<T>[1]),
            view("PresenceCapacitorTable", PresenceCapacitorTable<T>),
            view("AudioTaperTable", AudioTaperTable<T>)};
}

template <typename T>
class TaperTest : public ::testing::Test {
protected:
    // Relative tolerance of one lookup: a few rounding steps of T.
    static constexpr double tolerance = std::is_same_v<T, float> ? 2e-6 : 1e-13;
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(TaperTest, SampleTypes);

TYPED_TEST(TaperTest, KnownLookups)
{
    using T = TypeParam;
    const E12Tapers<T>& e12 = e12Tapers<T>();
    struct Case {
        const char* what;
        std::function<T(T)> lookup;
        double position;
        double expected;
    };
    // Positions between breakpoints test interpolation. For R100 at 0.3 the segment runs from 120
    // at 0.25 to 150 at 0.5, a slope of 120 per unit, so 120 + 0.05 * 120 gives 126. At 2.75, R1's
    // default, the twelfth breakpoint gives 820.
    const std::vector<Case> cases = {
        {"R100 at the default of R1", [&](T v) { return e12.TaperR100.lookup(v); }, 2.75, 820},
        {"R100 at 5", [&](T v) { return e12.TaperR100.lookup(v); }, 5, 4700},
        {"R100 inside segment 1", [&](T v) { return e12.TaperR100.lookup(v); }, 0.3, 126},
        {"R100 at 9", [&](T v) { return e12.TaperR100.lookup(v); }, 9, 100000},
        {"R1k at 10, through segment 39", [&](T v) { return e12.TaperR1k.lookup(v); }, 10, 2.2e6},
        {"R1k at 4.5", [&](T v) { return e12.TaperR1k.lookup(v); }, 4.5, 33000},
        {"R1k at 8", [&](T v) { return e12.TaperR1k.lookup(v); }, 8, 470000},
        {"R1k at 0", [&](T v) { return e12.TaperR1k.lookup(v); }, 0, 1000},
        {"C10p at 5", [&](T v) { return e12.TaperC10p.lookup(v); }, 5, 4.7e-10},
        {"C220p at 4", [&](T v) { return e12.TaperC220p.lookup(v); }, 4, 4.7e-9},
        {"C220p at 6", [&](T v) { return e12.TaperC220p.lookup(v); }, 6, 2.2e-8},
        {"C150n at 10", [&](T v) { return e12.TaperC150n.lookup(v); }, 10, 3.3e-4},
        {"R10 at 5", [&](T v) { return e12.TaperR10.lookup(v); }, 5, 470},
        {"presence capacitor at the default of C12", [](T v) { return PresenceCapacitorTable<T>.lookup(v); }, 4,
         1e-7},
        {"presence capacitor at 10", [](T v) { return PresenceCapacitorTable<T>.lookup(v); }, 10, 1e-6},
        {"presence pot 1959 at 5", [](T v) { return PresencePotTables<T>[0].lookup(v); }, 5, 5000},
        {"presence pot 2203 at 5", [](T v) { return PresencePotTables<T>[1].lookup(v); }, 5, 25000},
        {"pot between 9 and 10", [](T v) { return PotResistanceTable<T>.lookup(v); }, 9.5, 750000},
        {"audio taper between 3 and 5", [](T v) { return AudioTaperTable<T>.lookup(v); }, 4, 0.0615},
        {"audio taper at 10", [](T v) { return AudioTaperTable<T>.lookup(v); }, 10, 1},
    };
    for (const Case& c : cases) {
        const double result = c.lookup(static_cast<T>(c.position));
        // The tolerance is relative to the expected value, so tiny capacitances get a
        // proportionally tiny band.
        EXPECT_NEAR(result, c.expected, std::abs(c.expected) * TestFixture::tolerance) << c.what;
    }
}

TYPED_TEST(TaperTest, ShapeAndStoredSlopes)
{
    using T = TypeParam;
    for (const TaperView<T>& taper : allTapers<T>()) {
        SCOPED_TRACE(taper.name);
        for (std::size_t i = 0; i + 1 < taper.size; ++i) {
            EXPECT_LT(taper.x[i], taper.x[i + 1]);
            // The slope is recomputed in T and must equal the stored slope exactly, not just
            // closely.
            const T expected = (taper.y[i + 1] - taper.y[i]) / (taper.x[i + 1] - taper.x[i]);
            EXPECT_EQ(taper.slope[i], expected) << i;
        }
        // The last breakpoint has no segment after it, so its slope entry is 0.
        EXPECT_EQ(taper.slope[taper.size - 1], T(0));
        EXPECT_EQ(taper.x[0], T(0));
        EXPECT_EQ(taper.x[taper.size - 1], T(10));
    }
}

TYPED_TEST(TaperTest, EveryBreakpointGivesItsValue)
{
    using T = TypeParam;
    for (const TaperView<T>& taper : allTapers<T>()) {
        SCOPED_TRACE(taper.name);
        EXPECT_EQ(taper.lookup(taper.x[0]), taper.y[0]);
        for (std::size_t k = 1; k < taper.size; ++k) {
            // x[0] is matched exactly above. A lookup at x[k] runs through segment k - 1 as y[k -
            // 1] + slope * step, which can differ from y[k] by rounding, hence the tolerance.
            EXPECT_NEAR(taper.lookup(taper.x[k]), taper.y[k], std::abs(taper.y[k]) * TestFixture::tolerance) << k;
        }
    }
}

TYPED_TEST(TaperTest, OutsideInputStaysInTheTable)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    const T huge = std::numeric_limits<T>::max();
    for (const TaperView<T>& taper : allTapers<T>()) {
        SCOPED_TRACE(taper.name);
        const T first = taper.y[0];
        const T last = taper.y[taper.size - 1];
        // NaN and anything below 0 must give exactly the first value, and anything above 10
        // exactly the last. The result is never inf or NaN, even for the extreme finite values of
        // T.
        const struct {
            T position;
            T expected;
        } cases[] = {{std::numeric_limits<T>::quiet_NaN(), first},
                     {T(-1), first},
                     {T(-1e-3), first},
                     {-huge, first},
                     {-inf, first},
                     {T(10.001), last},
                     {T(11), last},
                     {T(1e30), last},
                     {huge, last},
                     {inf, last}};
        for (const auto& c : cases) {
            const T result = taper.lookup(c.position);
            EXPECT_TRUE(std::isfinite(result)) << c.position;
            EXPECT_EQ(result, c.expected) << c.position;
        }
    }
}

TEST(ParameterTaper, SearchStopsAtTheSegmentThatEndsOnTheBreakpoint)
{
    // Stored slopes deliberately disagree with the values, to show which segment
    // and which stored slope a lookup uses (and that it does not divide).
    constexpr ParameterTaper<double, 3> taper{{0.0, 1.0, 2.0}, {0.0, 10.0, 100.0}, {1.0, 2.0, 0.0}};
    // lookup must be usable in constant expressions.
    static_assert(taper.lookup(1.0) == 1.0);
    EXPECT_EQ(taper.lookup(0.5), 0.5);  // segment 0
    EXPECT_EQ(taper.lookup(1.0), 1.0);  // on x[1]: still segment 0
    EXPECT_EQ(taper.lookup(1.5), 11.0); // segment 1
    EXPECT_EQ(taper.lookup(2.0), 12.0); // on the last breakpoint: segment 1, no clamping of the result
}

TEST(ParameterTaper, FloatAndDoubleAgreeOverTheKnobRange)
{
    const std::vector<TaperView<float>> floats = allTapers<float>();
    const std::vector<TaperView<double>> doubles = allTapers<double>();
    ASSERT_EQ(floats.size(), doubles.size());
    for (std::size_t t = 0; t < floats.size(); ++t) {
        SCOPED_TRACE(doubles[t].name);
        for (std::size_t k = 0; k < doubles[t].size; ++k) {
            // The float tables must hold the double values rounded to float.
            EXPECT_EQ(floats[t].y[k], static_cast<float>(doubles[t].y[k])) << k;
        }
        for (int step = 0; step <= 1000; ++step) {
            // Walks 1001 positions from 0 to 10 in steps of 0.01. The float position is widened
            // for the double lookup, so both see the same input.
            const float position = static_cast<float>(step) / 100.0f;
            const double single = floats[t].lookup(position);
            const double reference = doubles[t].lookup(static_cast<double>(position));
            // The 4e-6 relative band covers float rounding; the 1e-30 floor keeps the band nonzero
            // should a reference value be 0.
            EXPECT_NEAR(single, reference, std::abs(reference) * 4e-6 + 1e-30) << position;
        }
    }
}

// Each E12 value must be the double of its two-digit decimal (e.g. 4.7e-10 as written),
// and the 41 values must walk through the series without gaps.
TEST(E12Tapers, ValuesAreTheDecimalNumbers)
{
    // The twelve E12 mantissas as two-digit integers, in series order.
    const int mantissas[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
    const struct {
        const char* name;
        const E12Taper<double>& taper;
        double first;
        double middle;
        double last;
    } cases[] = {
        {"TaperR1k", e12Tapers<double>().TaperR1k, 1000, 47000, 2.2e6},
        {"TaperC10p", e12Tapers<double>().TaperC10p, 1e-11, 4.7e-10, 2.2e-8},
        {"TaperC220p", e12Tapers<double>().TaperC220p, 2.2e-10, 1e-8, 4.7e-7},
        {"TaperR100", e12Tapers<double>().TaperR100, 100, 4700, 220000},
        {"TaperR10", e12Tapers<double>().TaperR10, 10, 470, 22000},
        {"TaperC150n", e12Tapers<double>().TaperC150n, 1.5e-7, 6.8e-6, 3.3e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.taper.y[0], c.first);
        EXPECT_EQ(c.taper.y[20], c.middle);
        EXPECT_EQ(c.taper.y[40], c.last);
        int previousIndex = -1;
        for (std::size_t k = 0; k < kE12TaperPoints; ++k) {
            // Breakpoints sit at k * 0.25, a quarter step apart from 0 to 10.
            EXPECT_EQ(c.taper.x[k], static_cast<double>(k) * 0.25);
            char decimal[32];
            // "%.1e" keeps two significant digits, e.g. "4.7e-10". Parsing that back must give the
            // stored double exactly, so each value is the nearest double to its two-digit decimal.
            std::snprintf(decimal, sizeof decimal, "%.1e", c.taper.y[k]);
            EXPECT_EQ(std::strtod(decimal, nullptr), c.taper.y[k]) << decimal;
            // Digits 0 and 2 skip the decimal point: "4.7e-10" gives 4 * 10 + 7 = 47.
            const int mantissa = (decimal[0] - '0') * 10 + (decimal[2] - '0');
            int index = -1;
            for (int m = 0; m < 12; ++m) {
                // Keeps the matching position; index stays -1 if the mantissa is not an E12 value.
                index = mantissas[m] == mantissa ? m : index;
            }
            ASSERT_GE(index, 0) << decimal;
            if (previousIndex >= 0) {
                // Each value must be the next series entry and larger than the one before. The
                // series wraps from 82 back to 10 when the decade steps up.
                EXPECT_EQ(index, (previousIndex + 1) % 12) << decimal;
                EXPECT_LT(c.taper.y[k - 1], c.taper.y[k]);
            }
            previousIndex = index;
        }
    }
}

TEST(FixedTapers, PresenceCapacitorRunsThroughTheE12Values)
{
    const ParameterTaper<double, 21>& table = PresenceCapacitorTable<double>;
    // Two decades of E12 values at half-step positions from 0 to 10.
    const double expected[] = {2.2e-8, 2.7e-8, 3.3e-8, 3.9e-8, 4.7e-8, 5.6e-8, 6.8e-8, 8.2e-8, 1e-7, 1.2e-7, 1.5e-7,
                               1.8e-7, 2.2e-7, 2.7e-7, 3.3e-7, 3.9e-7, 4.7e-7, 5.6e-7, 6.8e-7, 8.2e-7, 1e-6};
    for (std::size_t k = 0; k < 21; ++k) {
        EXPECT_EQ(table.x[k], static_cast<double>(k) * 0.5);
        EXPECT_EQ(table.y[k], expected[k]) << k;
    }
}

} // namespace
} // namespace keltor
