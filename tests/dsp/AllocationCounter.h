// Counts heap allocations and releases made through the global operators new and delete,
// which this test binary replaces. Counting is on only inside an AllocationScope.
#pragma once

#include <cstdint>

namespace keltor::test {

class AllocationScope {
public:
    AllocationScope() noexcept;
    ~AllocationScope();

    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    int64_t allocations() const noexcept;
    int64_t releases() const noexcept;
};

} // namespace keltor::test
