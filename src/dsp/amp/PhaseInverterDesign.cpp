/*
 * Works out the part-dependent settings that both phase-inverter halves take: a bias feedback
 * factor proportional to the tail term, a fixed grid slope, and a soft limit whose size comes from
 * R21 through PhaseInverterLimitCurve.
 */
#include "dsp/amp/PhaseInverterDesign.h"

#include "dsp/amp/PowerAmpFeedbackPath.h"

#include <algorithm>

namespace keltor {

namespace {

constexpr double kBiasFeedbackPerOhm = 8.5e-6;
constexpr double kGridSlope = 26.0;
constexpr double kLowestCurvature = 0.02;

} // namespace

template <typename T>
PhaseInverterSettings<T> designPhaseInverterHalf(int32_t presenceType, double r17, double r20, double r21, double vr8,
                                                 double r18) noexcept
{
    PhaseInverterSettings<T> settings{};
    const TailTerm tail = phaseInverterTailTerm(presenceType, r17, r20, r21, vr8, r18);
    // For a Presence Type other than 0 or 1 the tail term is not formed, so the tracked bias does
    // not feed back at all.
    settings.biasFeedback = tail.known ? static_cast<T>(tail.ohms * kBiasFeedbackPerOhm) : T(0);
    settings.gridSlope = static_cast<T>(kGridSlope);

    // The parabola of the soft limit spans 0..y and tops out at y/2.
    const double y = PhaseInverterLimitCurve<double>.lookup(r21);
    const double level = 0.5 * y;
    // With curvature 0.5/y the shift is y and the knee is y/2 - y/2 = 0, so the limit equals y.
    // For example, R21 = 100 kohm gives y = 1.0, level 0.5, curvature 0.5, shift 1.0, knee 0 and
    // limit 1.0. The 0.02 floor takes over only when y exceeds 25.
    const double curvature = std::max(0.5 / y, kLowestCurvature);
    const double shift = 0.5 / curvature;
    const double knee = level - 0.5 * shift;
    settings.gridLimit.level = static_cast<T>(level);
    settings.gridLimit.curvature = static_cast<T>(curvature);
    settings.gridLimit.shift = static_cast<T>(shift);
    settings.gridLimit.knee = static_cast<T>(knee);
    settings.gridLimit.limit = static_cast<T>(knee + shift);
    return settings;
}

// Explicit instantiations for the float and double builds.
template PhaseInverterSettings<float> designPhaseInverterHalf<float>(int32_t, double, double, double, double,
                                                                     double) noexcept;
template PhaseInverterSettings<double> designPhaseInverterHalf<double>(int32_t, double, double, double, double,
                                                                       double) noexcept;

} // namespace keltor
