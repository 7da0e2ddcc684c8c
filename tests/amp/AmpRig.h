// A stand-in for the engine around one amplifier model: the parameter values at
// their table defaults, the three domain rates, and the calls the engine makes
// when it sets the rates up and rebuilds the circuit.
#pragma once

#include "dsp/amp/C1987X.h"
#include "dsp/core/ParameterPointerVector.h"
#include "dsp/core/RateDomain.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace keltor {

// Every main-domain rate the engine can choose (host rate times oversampling).
inline constexpr std::array<int32_t, 10> kMainRates = {44100,  48000,  88200,  96000,  176400,
                                                       192000, 352800, 384000, 705600, 768000};

template <typename T>
class AmpRig {
public:
    explicit AmpRig(int32_t mainRate, int32_t hostRate = 0)
        : rates{hostRate > 0 ? hostRate : mainRate, mainRate, hostRate > 0 ? hostRate : mainRate},
          values(defaultValues()),
          pointers(makeParameterPointerVector(values.data())),
          amp(pointers, RatePointers{&rates[0], &rates[1], &rates[2]})
    {
    }

    static std::array<double, kAudioParameterCount> defaultValues()
    {
        std::array<double, kAudioParameterCount> v{};
        for (int32_t id = 0; id < kAudioParameterCount; ++id) {
            v[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
        }
        return v;
    }

    // Rate set-up of all three domains, then the circuit group and a settle, as the
    // engine does at its first set-up.
    void bringUp()
    {
        for (int32_t domain = PreDomain; domain <= PostDomain; ++domain) {
            for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
                amp.setParameter(id, domain);
                amp.snapParameter(id, domain);
            }
            amp.setSampleRate(domain);
            amp.setDomainFilters(domain);
        }
        rebuild();
    }

    // A circuit rebuild: the circuit group pushed again with all domains, then settle.
    void rebuild()
    {
        for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
            if (ParameterTable[static_cast<std::size_t>(id)].updateClass == UpdateClass::Structural) {
                amp.setParameter(id, AllDomains);
            }
        }
        amp.settle();
    }

    void setValue(int32_t id, double value)
    {
        values[static_cast<std::size_t>(id)] = value;
        amp.setParameter(id, AllDomains);
    }

    void selectMode(int32_t mode)
    {
        values[ChMode] = mode;
        rebuild();
    }

    // The main stage on a block, in place.
    std::vector<T> runMain(std::vector<T> block)
    {
        amp.processMain(block.data(), static_cast<int32_t>(block.size()));
        return block;
    }

    std::array<int32_t, 3> rates;
    std::array<double, kAudioParameterCount> values;
    ParameterPointerVector pointers;
    C1987X<T> amp;
};

} // namespace keltor
