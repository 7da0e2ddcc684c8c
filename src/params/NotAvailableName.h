// Names of parameters that exist in the table but are not available:
// the base name followed by " (N/A)", built at compile time.
#pragma once

#include <array>
#include <cstddef>

namespace keltor {

inline constexpr char NotAvailableSuffix[] = " (N/A)";

// A null-terminated name of fixed capacity, usable in constant expressions.
template <std::size_t Capacity>
struct FixedName {
    std::array<char, Capacity> text{};

    constexpr const char* c_str() const noexcept { return text.data(); }
};

// `Size` counts the terminating null of `name`; the result holds name + " (N/A)" + null.
template <std::size_t Size>
constexpr FixedName<Size + sizeof(NotAvailableSuffix) - 1> makeNotAvailableName(const char (&name)[Size]) noexcept
{
    FixedName<Size + sizeof(NotAvailableSuffix) - 1> result{};
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < Size; ++i) {
        result.text[out++] = name[i];
    }
    for (std::size_t i = 0; i + 1 < sizeof(NotAvailableSuffix); ++i) {
        result.text[out++] = NotAvailableSuffix[i];
    }
    result.text[out] = '\0';
    return result;
}

} // namespace keltor
