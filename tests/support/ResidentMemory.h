#pragma once
#include <cstdio>

#include <unistd.h>

namespace viza_test {

// The process's resident bytes: the second field of /proc/self/statm, in pages; 0 where it
// cannot be read.
inline long long residentBytes()
{
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu %llu", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<long long>(resident) * ::sysconf(_SC_PAGESIZE);
}

} // namespace viza_test
