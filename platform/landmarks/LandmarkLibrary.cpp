#include "landmarks/LandmarkLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform::landmarks {
namespace {

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::weak_ptr<const LandmarkLibrary>>& cache()
{
    static std::map<std::string, std::weak_ptr<const LandmarkLibrary>> libraries;
    return libraries;
}

template <typename Function> bool resolve(void* module, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    if (!function)
        missing += missing.empty() ? name : std::string(", ") + name;
    return function != nullptr;
}

} // namespace

LandmarkLibrary::~LandmarkLibrary()
{
    if (module)
        dlclose(module);
}

std::expected<std::shared_ptr<const LandmarkLibrary>, std::string> LandmarkLibrary::load(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath.front() != '/')
        return std::unexpected("the landmark library path \"" + absolutePath + "\" is not absolute");
    std::lock_guard lock(cacheMutex());
    if (auto shared = cache()[absolutePath].lock())
        return shared;
    dlerror();
    void* module = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        return std::unexpected("cannot load " + absolutePath + ": " + (why ? why : "unknown error"));
    }
    auto library = std::make_shared<LandmarkLibrary>();
    library->module = module;
    std::string missing;
    resolve(module, "mp_facemesh_create", library->facemeshCreate, missing);
    resolve(module, "mp_facemesh_process", library->facemeshProcess, missing);
    resolve(module, "mp_facemesh_get_landmarks", library->facemeshGetLandmarks, missing);
    resolve(module, "mp_facemesh_destroy", library->facemeshDestroy, missing);
    resolve(module, "mp_hands_create", library->handsCreate, missing);
    resolve(module, "mp_hands_process", library->handsProcess, missing);
    resolve(module, "mp_hands_get_right_landmarks", library->handsGetRightLandmarks, missing);
    resolve(module, "mp_hands_get_left_landmarks", library->handsGetLeftLandmarks, missing);
    resolve(module, "mp_hands_destroy", library->handsDestroy, missing);
    resolve(module, "mp_last_error", library->lastError, missing);
    if (!missing.empty())
        return std::unexpected(absolutePath + " lacks " + missing);
    // Optional: a library without it has nothing to tell.
    library->lastWarning = reinterpret_cast<mp_last_warning_fn>(dlsym(module, "mp_last_warning"));
    cache()[absolutePath] = library;
    return std::shared_ptr<const LandmarkLibrary>(std::move(library));
}

} // namespace platform::landmarks
