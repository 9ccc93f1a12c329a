#pragma once

#include <cstdint>

// Counts the allocations of the calling thread, for benchmarks that show a warmed-up frame
// allocates nothing. Linking the `viza_bench_alloc` library replaces operator new and the C
// library's malloc family for the whole program (Qt allocates with malloc). The counts are
// per thread, so a render thread and a worker pool are measured apart.
namespace Viza::Bench {

// Allocations made on this thread since it started.
std::uint64_t allocationCount();
// Of those, the ones the program's own code asked for (its statically linked libraries
// included), not a shared library such as the graphics driver or Qt.
std::uint64_t ownAllocationCount();

// Counts the allocations of this thread between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : m_start(allocationCount()), m_ownStart(ownAllocationCount()) {}
    std::uint64_t count() const { return allocationCount() - m_start; }
    std::uint64_t ownCount() const { return ownAllocationCount() - m_ownStart; }

private:
    std::uint64_t m_start;
    std::uint64_t m_ownStart;
};

} // namespace Viza::Bench
