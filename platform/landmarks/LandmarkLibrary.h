#pragma once

#include <expected>
#include <memory>
#include <string>

#include "landmarks/LandmarkApi.h"

// The landmark library as its callers see it: loaded once per absolute path and shared, with
// every function resolved. It stays loaded while a share of it exists.
namespace platform::landmarks {

struct LandmarkLibrary {
    mp_facemesh_create_fn facemeshCreate = nullptr;
    mp_facemesh_process_fn facemeshProcess = nullptr;
    mp_facemesh_get_landmarks_fn facemeshGetLandmarks = nullptr;
    mp_facemesh_destroy_fn facemeshDestroy = nullptr;
    mp_hands_create_fn handsCreate = nullptr;
    mp_hands_process_fn handsProcess = nullptr;
    mp_hands_get_landmarks_fn handsGetRightLandmarks = nullptr;
    mp_hands_get_landmarks_fn handsGetLeftLandmarks = nullptr;
    mp_hands_destroy_fn handsDestroy = nullptr;
    mp_last_error_fn lastError = nullptr;
    mp_last_warning_fn lastWarning = nullptr; // null when the library has none

    // Loads the library at `absolutePath` (a relative path is refused), or shares the one
    // loaded from there already. The error names the path and what failed.
    static std::expected<std::shared_ptr<const LandmarkLibrary>, std::string> load(const std::string& absolutePath);

    ~LandmarkLibrary();
    void* module = nullptr;
};

// The file name the library is built as.
inline constexpr const char* kLibraryFileName = "libmediapipe.so";

} // namespace platform::landmarks
