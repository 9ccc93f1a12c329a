// The C functions of the landmark library: one instance per handle, the back-end that the
// configuration at the model path names, and a thread-local text of the last failure.
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "landmarks/LandmarkApi.h"
#include "landmarks/library/Backend.h"

#define MP_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::landmarks::library {
namespace {

thread_local std::string lastError;
thread_local std::string lastWarning;

int fail(std::string text)
{
    lastError = std::move(text);
    return 1;
}

struct FaceInstance {
    std::unique_ptr<FaceBackend> backend;
    FaceResult result;
    std::string error;
};

struct HandsInstance {
    std::unique_ptr<HandsBackend> backend;
    HandsResult result;
    std::string error;
};

// Live handles of each kind, so a stale, foreign or wrong-kind handle is refused rather than
// followed.
std::mutex handlesMutex;
template <typename Instance> std::set<const Instance*>& liveHandles()
{
    static std::set<const Instance*> handles;
    return handles;
}

template <typename Instance> Instance* instanceOf(mp_handle handle)
{
    auto* pointer = reinterpret_cast<Instance*>(static_cast<std::uintptr_t>(handle));
    std::lock_guard lock(handlesMutex);
    return liveHandles<Instance>().count(pointer) ? pointer : nullptr;
}

template <typename Instance> mp_handle remember(Instance* instance)
{
    std::lock_guard lock(handlesMutex);
    liveHandles<Instance>().insert(instance);
    return static_cast<mp_handle>(reinterpret_cast<std::uintptr_t>(instance));
}

template <typename Instance> bool forget(mp_handle handle)
{
    std::lock_guard lock(handlesMutex);
    return liveHandles<Instance>().erase(reinterpret_cast<Instance*>(static_cast<std::uintptr_t>(handle))) != 0;
}

template <typename Result, typename Maker>
Result makeBackend(const char* modelPath, Maker synthetic, Maker replay, Maker fiducial, Maker opencv, Maker dlib)
{
    lastWarning.clear();
    if (!modelPath || !*modelPath)
        return std::unexpected(std::string("no model path is given"));
    auto configuration = readConfiguration(modelPath);
    if (!configuration)
        return std::unexpected(configuration.error());
    const std::string name = configuration->value("backend");
    if (name == "synthetic")
        return synthetic(*configuration);
    if (name == "replay")
        return replay(*configuration);
    if (name == "fiducial")
        return fiducial(*configuration);
    if (name == "opencv")
        return opencv(*configuration);
    if (name == "dlib")
        return dlib(*configuration);
    return std::unexpected(std::string(modelPath) + ": unknown backend \"" + name + "\"");
}

bool frameIsValid(const std::uint8_t* rgb, int width, int height)
{
    if (!rgb)
        return !fail("no pixels are given");
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return !fail("the frame size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
    return true;
}

} // namespace

void warn(std::string text)
{
    lastWarning = std::move(text);
}

} // namespace platform::landmarks::library

using namespace platform::landmarks::library;

MP_EXPORT const char* mp_last_error(void) { return lastError.c_str(); }
MP_EXPORT const char* mp_last_warning(void)
{
    return lastWarning.c_str();
}

MP_EXPORT int mp_facemesh_create(const mp_facemesh_config* config, mp_handle* handle)
{
    if (!handle)
        return fail("no handle to fill");
    *handle = 0;
    if (!config)
        return fail("no configuration is given");
    try {
        auto backend = makeBackend<FaceBackendResult>(config->model_path, makeSyntheticFace, makeReplayFace,
                                                      makeFiducialFace, makeOpenCvFace, makeDlibFace);
        if (!backend)
            return fail(backend.error());
        auto instance = std::make_unique<FaceInstance>();
        instance->backend = std::move(*backend);
        instance->error.reserve(256);
        *handle = remember(instance.release());
        return 0;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

MP_EXPORT int mp_facemesh_process(mp_handle handle, const uint8_t* rgb, int width, int height)
{
    FaceInstance* instance = instanceOf<FaceInstance>(handle);
    if (!instance)
        return fail("unknown face mesh handle");
    instance->result.count = 0;
    if (!frameIsValid(rgb, width, height))
        return 1;
    try {
        if (!instance->backend->process(rgb, width, height, instance->result, instance->error)) {
            instance->result.count = 0;
            return fail(instance->error);
        }
        return 0;
    } catch (const std::exception& error) {
        instance->result.count = 0;
        return fail(error.what());
    }
}

MP_EXPORT int mp_facemesh_get_landmarks(mp_handle handle, const mp_landmark** landmarks, uint64_t* count)
{
    FaceInstance* instance = instanceOf<FaceInstance>(handle);
    if (!instance)
        return fail("unknown face mesh handle");
    if (!landmarks || !count)
        return fail("no result pointers are given");
    *landmarks = instance->result.count ? instance->result.points.data() : nullptr;
    *count = instance->result.count;
    return 0;
}

MP_EXPORT void mp_facemesh_destroy(mp_handle handle)
{
    FaceInstance* instance = instanceOf<FaceInstance>(handle);
    if (instance && forget<FaceInstance>(handle))
        delete instance;
}

MP_EXPORT int mp_hands_create(const mp_hands_config* config, mp_handle* handle)
{
    if (!handle)
        return fail("no handle to fill");
    *handle = 0;
    if (!config)
        return fail("no configuration is given");
    try {
        auto backend = makeBackend<HandsBackendResult>(config->model_path, makeSyntheticHands, makeReplayHands,
                                                       makeFiducialHands, makeOpenCvHands, makeDlibHands);
        if (!backend)
            return fail(backend.error());
        auto instance = std::make_unique<HandsInstance>();
        instance->backend = std::move(*backend);
        instance->error.reserve(256);
        *handle = remember(instance.release());
        return 0;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

MP_EXPORT int mp_hands_process(mp_handle handle, const uint8_t* rgb, int width, int height)
{
    HandsInstance* instance = instanceOf<HandsInstance>(handle);
    if (!instance)
        return fail("unknown hands handle");
    instance->result.rightCount = instance->result.leftCount = 0;
    if (!frameIsValid(rgb, width, height))
        return 1;
    try {
        if (!instance->backend->process(rgb, width, height, instance->result, instance->error)) {
            instance->result.rightCount = instance->result.leftCount = 0;
            return fail(instance->error);
        }
        return 0;
    } catch (const std::exception& error) {
        instance->result.rightCount = instance->result.leftCount = 0;
        return fail(error.what());
    }
}

namespace {
int handLandmarks(mp_handle handle, bool right, const mp_landmark** landmarks, uint64_t* count)
{
    HandsInstance* instance = instanceOf<HandsInstance>(handle);
    if (!instance)
        return fail("unknown hands handle");
    if (!landmarks || !count)
        return fail("no result pointers are given");
    const auto& result = instance->result;
    *count = right ? result.rightCount : result.leftCount;
    *landmarks = *count ? (right ? result.right.data() : result.left.data()) : nullptr;
    return 0;
}
} // namespace

MP_EXPORT int mp_hands_get_right_landmarks(mp_handle handle, const mp_landmark** landmarks, uint64_t* count)
{
    return handLandmarks(handle, true, landmarks, count);
}

MP_EXPORT int mp_hands_get_left_landmarks(mp_handle handle, const mp_landmark** landmarks, uint64_t* count)
{
    return handLandmarks(handle, false, landmarks, count);
}

MP_EXPORT void mp_hands_destroy(mp_handle handle)
{
    HandsInstance* instance = instanceOf<HandsInstance>(handle);
    if (instance && forget<HandsInstance>(handle))
        delete instance;
}
