// Counts the allocations made through the global operator new on the calling
// thread while a piece of work runs. The test binary replaces operator new; the
// bundle, loaded into the same process, allocates through it too.
#pragma once

#include <cstdint>
#include <functional>

namespace keltor::test {

// The number of operator new calls made on this thread while `work` ran.
int64_t allocationsDuring(const std::function<void()>& work);

} // namespace keltor::test
