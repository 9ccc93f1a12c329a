#include <cstdint>

#include <QtGlobal>

// Read from the program image by hybrid-graphics drivers at process start: run on the
// high-performance GPU.
extern "C" {
Q_DECL_EXPORT std::uint32_t NvOptimusEnablement = 1;
Q_DECL_EXPORT std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}
