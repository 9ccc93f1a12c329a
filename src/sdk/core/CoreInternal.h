#pragma once
// Seams between the core's interface layer and the parts behind it. Nothing here is
// visible outside the core library.

#include <cstddef>
#include <cstdint>

namespace Vexalo::Morvex::Core {

inline constexpr std::int32_t kLogLevelWarning = 3;
inline constexpr std::int32_t kLogLevelError = 4;

// Log plumbing: formatted into 256 bytes, delivered when level >= threshold and a handler is set.
using LogHandler = void (*)(const char* message);
void setLogHandler(LogHandler handler);
LogHandler logHandler();
void setLogThreshold(std::int32_t level);
std::int32_t logThreshold();
void log(std::int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logHex(std::int32_t level, const std::uint8_t* bytes, std::size_t count);
// "[MVX] [E]<function>: <reason>\n" at error level.
void logArgumentError(const char* function, const char* reason);

// Console sink: the revival's version banner goes here, not through the log handler.
using ConsoleSink = void (*)(const char* text);
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
ConsoleSink setConsoleSink(ConsoleSink sink); // returns the previous sink; null restores stderr
// "Vexalo Morvex SDK Core Version 6.0.1" through the console sink.
void printVersionBanner();

// Byte order.
int hostByteOrder(); // 1: little-endian
void reverseBytes(void* address, std::size_t size);
void reverseEach(void* address, std::size_t elementSize, std::size_t count);
std::size_t alignUp(std::size_t value, std::size_t alignment);

// Moc (after the interface's argument checks).
std::int32_t checkMocConsistency(void* address, std::uint32_t size);
void* reviveMoc(void* address, std::uint32_t size);
// The update's default routines, installed once by the first revival.
void installDefaultRoutines();

// Model instance (after the interface's argument checks).
std::uint32_t modelSize(const void* moc);
void* initializeModel(void* moc, void* address, std::uint32_t size);
void updateModel(void* model);
void resetDrawableDynamicFlags(void* model);
const void* modelMoc(const void* model);

} // namespace Vexalo::Morvex::Core
