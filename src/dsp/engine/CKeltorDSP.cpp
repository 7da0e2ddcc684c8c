/*
 * Fills the cabinet slot of CDSP: the constructor binds the engine to the parameter and setting
 * arrays, and both overrides forward to the cabinet simulator.
 */
#include "dsp/engine/CKeltorDSP.h"

namespace keltor {

template <typename T>
CKeltorDSP<T>::CKeltorDSP(const double* parameterValues, const double* settingValues)
    : CDSP<T>(parameterValues, settingValues, makeParameterPointerVector(parameterValues))
{
}

template <typename T>
bool CKeltorDSP<T>::processCabinet(T* buffer, int32_t count, bool idleIn) noexcept
{
    return this->cabinet.process(buffer, count, idleIn);
}

template <typename T>
void CKeltorDSP<T>::selectCabinet(int32_t type) noexcept
{
    // Uses the post domain's requested rate; applyChanges calls this only while that rate is above
    // zero.
    this->cabinet.selectType(type, static_cast<T>(this->domainRates[PostDomain].requested));
}

template class CKeltorDSP<float>;
template class CKeltorDSP<double>;

} // namespace keltor
