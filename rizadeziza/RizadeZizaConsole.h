#pragma once

// Where the engine's banner goes: the host's standard error stream unless a sink is set. The
// engine never reopens or redirects the host's own streams.
namespace rizadeziza {

using ConsoleSink = void (*)(const char* text);
// Returns the previous sink; null restores the standard error stream.
ConsoleSink setConsoleSink(ConsoleSink sink);

} // namespace rizadeziza
