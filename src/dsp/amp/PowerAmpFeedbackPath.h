// The resistive side of the power amp's feedback path at DC, shared by the loop,
// the post-phase-inverter and the phase-inverter designers: the presence network
// shunts the feedback node to ground (VR8 for "1959/1987", R18 for "2203/2204"),
// and R21 brings the speaker voltage back to that node.
#pragma once

#include <cstdint>

namespace keltor {

// a and b in parallel, a*b/(a + b).
constexpr double parallelResistance(double a, double b) noexcept
{
    return a * b / (a + b);
}

struct PresenceShunt {
    bool known;  // false for a Presence Type other than 0 or 1
    double ohms; // the shunt at DC
};

constexpr PresenceShunt presenceShuntAtDc(int32_t presenceType, double vr8, double r18) noexcept
{
    if (presenceType == 0) {
        return {true, vr8};
    }
    if (presenceType == 1) {
        return {true, r18};
    }
    return {false, 0.0};
}

// R17 + R20 + (R21 parallel to the shunt): the phase inverter's tail term. For an
// unknown Presence Type `known` is false and the term is not formed.
struct TailTerm {
    bool known;
    double ohms;
};

constexpr TailTerm phaseInverterTailTerm(int32_t presenceType, double r17, double r20, double r21, double vr8,
                                         double r18) noexcept
{
    const PresenceShunt shunt = presenceShuntAtDc(presenceType, vr8, r18);
    if (!shunt.known) {
        return {false, 0.0};
    }
    return {true, r17 + r20 + parallelResistance(r21, shunt.ohms)};
}

} // namespace keltor
