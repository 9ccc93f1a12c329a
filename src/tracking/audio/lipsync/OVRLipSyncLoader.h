#pragma once
#include <QString>

#include "ovrlipsync/api/OVRLipSync.h"

// The process-wide table of the viseme library's entry points. The library is loaded only as
// libOVRLipSync.so of an absolute, existing folder (the program's), never from the working
// directory or the loader's search path. GUI thread only.
namespace Vexalo::Orvena::LipSync::OVRLoader {

// Where the loader's error lines go; null restores the standard error stream. Returns the
// previous sink.
using ErrorSink = void (*)(const char* line);
ErrorSink setErrorSink(ErrorSink sink);

inline constexpr const char* kLibraryFile = "libOVRLipSync.so";

// Loads the library from the folder when it is not loaded, then initialises it.
int initialize(int sampleRate, int bufferSize, const QString& directory);
// Shuts the library down and unloads it; -2202 when it is not loaded.
int shutdown();
bool isLoaded();

// Forward to the entry points; -2202 when an entry point or a required pointer is missing.
int createContext(ovrLipSyncContext* context, int provider);
int destroyContext(ovrLipSyncContext context);
int processFrameEx(ovrLipSyncContext context, const float* samples, int sampleCount, int dataType, int* frameNumber,
                   int* frameDelay, float* visemes, int visemeCount, float* laughterScore, float* laughterCategories,
                   int laughterCategoryCount);

} // namespace Vexalo::Orvena::LipSync::OVRLoader
