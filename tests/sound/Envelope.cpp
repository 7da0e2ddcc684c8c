/*
 * Computes an RMS envelope: a prefix sum of squares turns each reading's mean square into one
 * subtraction, with readings every hop samples.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace keltor::test {

Envelope Envelope::of(const std::vector<double>& x, std::size_t window, std::size_t hop)
{
    Envelope envelope;
    // A hop of 0 would never advance the loop.
    envelope.hop = std::max<std::size_t>(hop, 1);
    // Running sum of squares: sum over [a, b) = squares[b] - squares[a].
    std::vector<double> squares(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        squares[i + 1] = squares[i] + x[i] * x[i];
    }
    const std::size_t half = window / 2;
    for (std::size_t centre = 0; centre < x.size(); centre += envelope.hop) {
        // Near the start the window is shifted right, not shortened: window 10 at centre 3 spans
        // samples 0 to 9.
        const std::size_t first = centre > half ? centre - half : 0;
        const std::size_t last = std::min(x.size(), first + std::max<std::size_t>(window, 1));
        const double mean = (squares[last] - squares[first]) / static_cast<double>(last - first);
        envelope.level.push_back(std::sqrt(std::max(mean, 0.0)));
    }
    return envelope;
}

} // namespace keltor::test
