// The plug-in's engine: CDSP with the cabinet simulator in its cabinet slot. The processor
// holds one per sample type, both bound to its ParameterValues and SettingValues.
#pragma once

#include "dsp/engine/CDSP.h"

namespace keltor {

template <typename T>
class CKeltorDSP : public CDSP<T> {
public:
    CKeltorDSP(const double* parameterValues, const double* settingValues);

    bool processCabinet(T* buffer, int32_t count, bool idleIn) noexcept override;
    void selectCabinet(int32_t type) noexcept override;
};

} // namespace keltor
