#include <cstdio>
#include <exception>
#include <functional>

#include "app/main/Startup.h"

namespace {

// Whatever leaves the main routine unhandled ends the process with -1; hardware faults are the
// crash handler's, which preApplicationSetup installs.
int runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (...) {
        std::fputs("CustomFilter!!!\n", stderr);
        return -1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runGuarded([argc, argv] { return Vexalo::Orvena::Viza::runApplication(argc, argv); });
}
