/*
 * Each pointer is parameterValues offset by its id, so the table is valid only while that array
 * lives.
 */
#include "dsp/core/ParameterPointerVector.h"

#include <cstddef>

namespace keltor {

ParameterPointerVector makeParameterPointerVector(const double* parameterValues) noexcept
{
    ParameterPointerVector vector{};
    for (std::size_t k = 0; k < vector.size(); ++k) {
        vector[k] = parameterValues + ParameterPointerVectorIds[k];
    }
    return vector;
}

} // namespace keltor
