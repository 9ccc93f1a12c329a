// The viseme library: each context owns one formant recogniser, whose vowels, fricative and
// closure cues become the fifteen viseme weights.
#define OVRLIPSYNC_BUILDING_LIBRARY
#include "ovrlipsync/api/OVRLipSync.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>

#include "vowels/VowelRecognizer.h"

namespace {

using Vexalo::Orvena::Vowels::VowelFrame;
using Vexalo::Orvena::Vowels::VowelRecognizer;
namespace V = Vexalo::Orvena::Vowels;

constexpr int kMaxContexts = 64;

struct Context
{
    ovrLipSyncContext handle = 0;
    std::unique_ptr<VowelRecognizer> recognizer;
    int frames = 0;
};

struct Library
{
    std::mutex lock;
    bool initialized = false;
    int sampleRate = 0;
    ovrLipSyncContext nextHandle = 1;
    std::array<Context, kMaxContexts> contexts;
};

Library& library()
{
    static Library instance;
    return instance;
}

Context* find(Library& lib, ovrLipSyncContext handle)
{
    if (handle == 0)
        return nullptr;
    for (Context& c : lib.contexts)
        if (c.handle == handle)
            return &c;
    return nullptr;
}

bool validRate(int rate)
{
    return rate >= ovrLipSyncMinSampleRate && rate <= ovrLipSyncMaxSampleRate;
}

int create(ovrLipSyncContext* context, int provider, int sampleRate)
{
    if (!context || provider != ovrLipSyncContextProvider_Formants)
        return ovrLipSyncError_InvalidParam;
    if (!validRate(sampleRate))
        return ovrLipSyncError_BadSampleRate;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.initialized)
        return ovrLipSyncError_CannotCreateContext;
    for (Context& c : lib.contexts) {
        if (c.handle != 0)
            continue;
        try {
            c.recognizer = std::make_unique<VowelRecognizer>(sampleRate);
        } catch (...) {
            return ovrLipSyncError_CannotCreateContext;
        }
        // Handles are never 0 and not reused while another context still has them.
        do {
            c.handle = lib.nextHandle++;
        } while (c.handle == 0 || &c != find(lib, c.handle));
        c.frames = 0;
        *context = c.handle;
        return ovrLipSyncSuccess;
    }
    return ovrLipSyncError_CannotCreateContext;
}

float finiteOrZero(float x)
{
    return std::isfinite(x) && x > 0.0f ? x : 0.0f;
}

void toVisemes(const VowelFrame& frame, float* visemes)
{
    for (int i = 0; i < ovrLipSyncViseme_Count; ++i)
        visemes[i] = 0.0f;
    visemes[ovrLipSyncViseme_PP] = finiteOrZero(frame.closure);
    visemes[ovrLipSyncViseme_SS] = finiteOrZero(frame.fricative);
    visemes[ovrLipSyncViseme_aa] = finiteOrZero(frame.vowels[V::VowelA]);
    visemes[ovrLipSyncViseme_E] = finiteOrZero(frame.vowels[V::VowelE]);
    visemes[ovrLipSyncViseme_ih] = finiteOrZero(frame.vowels[V::VowelI]);
    visemes[ovrLipSyncViseme_oh] = finiteOrZero(frame.vowels[V::VowelO]);
    visemes[ovrLipSyncViseme_ou] = finiteOrZero(frame.vowels[V::VowelU]);
    float sum = 0.0f;
    for (int i = 0; i < ovrLipSyncViseme_Count; ++i)
        sum += visemes[i];
    // What is neither voice nor noise nor a closure is silence.
    visemes[ovrLipSyncViseme_sil] = sum < 1.0f ? 1.0f - sum : 0.0f;
    sum += visemes[ovrLipSyncViseme_sil];
    if (!(sum > 0.0f) || !std::isfinite(sum)) {
        for (int i = 0; i < ovrLipSyncViseme_Count; ++i)
            visemes[i] = 0.0f;
        visemes[ovrLipSyncViseme_sil] = 1.0f;
        return;
    }
    for (int i = 0; i < ovrLipSyncViseme_Count; ++i)
        visemes[i] /= sum;
}

int analyse(ovrLipSyncContext handle, const void* audioBuffer, int sampleCount, int dataType, float* visemes,
            int* frameNumber, int* frameDelay)
{
    if (!audioBuffer || !visemes || sampleCount < 0)
        return ovrLipSyncError_InvalidParam;
    int channels = 0;
    if (dataType == ovrLipSyncAudioDataType_F32_Mono)
        channels = 1;
    else if (dataType == ovrLipSyncAudioDataType_F32_Stereo)
        channels = 2;
    else
        return ovrLipSyncError_InvalidParam;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    Context* context = find(lib, handle);
    if (!context)
        return ovrLipSyncError_InvalidParam;
    const VowelFrame& frame = context->recognizer->process(static_cast<const float*>(audioBuffer),
                                                           static_cast<std::size_t>(sampleCount), channels);
    toVisemes(frame, visemes);
    if (context->frames < 0x7fffffff)
        ++context->frames;
    if (frameNumber)
        *frameNumber = context->frames;
    if (frameDelay)
        *frameDelay = 15; // half the look-back
    return ovrLipSyncSuccess;
}

} // namespace

extern "C" {

int ovrLipSyncDll_Initialize(int sampleRate, int bufferSize)
{
    if (!validRate(sampleRate))
        return ovrLipSyncError_BadSampleRate;
    if (bufferSize < 0)
        return ovrLipSyncError_InvalidParam;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    lib.initialized = true;
    lib.sampleRate = sampleRate;
    return ovrLipSyncSuccess;
}

int ovrLipSyncDll_Shutdown(void)
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    for (Context& c : lib.contexts) {
        c.handle = 0;
        c.recognizer.reset();
    }
    lib.initialized = false;
    lib.sampleRate = 0;
    return ovrLipSyncSuccess;
}

const char* ovrLipSyncDll_GetVersion(int* major, int* minor, int* patch)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 0;
    if (patch)
        *patch = 0;
    return "orvena formant visemes 1.0.0";
}

int ovrLipSyncDll_CreateContext(ovrLipSyncContext* context, int provider)
{
    int rate = 0;
    {
        Library& lib = library();
        std::lock_guard guard(lib.lock);
        if (!lib.initialized)
            return ovrLipSyncError_CannotCreateContext;
        rate = lib.sampleRate;
    }
    return create(context, provider, rate);
}

int ovrLipSyncDll_CreateContextEx(ovrLipSyncContext* context, int provider, int sampleRate, int)
{
    return create(context, provider, sampleRate);
}

int ovrLipSyncDll_CreateContextWithModelFile(ovrLipSyncContext* context, int provider, const char* modelPath,
                                             int sampleRate, int)
{
    if (!modelPath)
        return ovrLipSyncError_InvalidParam;
    return create(context, provider, sampleRate);
}

int ovrLipSyncDll_DestroyContext(ovrLipSyncContext handle)
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    Context* context = find(lib, handle);
    if (!context)
        return ovrLipSyncError_InvalidParam;
    context->handle = 0;
    context->recognizer.reset();
    return ovrLipSyncSuccess;
}

int ovrLipSyncDll_ResetContext(ovrLipSyncContext handle)
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    Context* context = find(lib, handle);
    if (!context)
        return ovrLipSyncError_InvalidParam;
    context->recognizer->reset();
    context->frames = 0;
    return ovrLipSyncSuccess;
}

int ovrLipSyncDll_SendSignal(ovrLipSyncContext, int, int, int)
{
    return ovrLipSyncError_InvalidParam;
}

int ovrLipSyncDll_ProcessFrameEx(ovrLipSyncContext context, const void* audioBuffer, int sampleCount, int dataType,
                                 int* frameNumber, int* frameDelay, float* visemes, int visemeCount,
                                 float* laughterScore, float* laughterCategories, int laughterCategoryCount)
{
    if (!frameNumber || !frameDelay || !laughterScore || visemeCount != ovrLipSyncViseme_Count ||
        laughterCategoryCount < 0 || (laughterCategoryCount > 0 && !laughterCategories))
        return ovrLipSyncError_InvalidParam;
    const int result = analyse(context, audioBuffer, sampleCount, dataType, visemes, frameNumber, frameDelay);
    if (result == ovrLipSyncSuccess) {
        *laughterScore = 0.0f;
        for (int i = 0; i < laughterCategoryCount; ++i)
            laughterCategories[i] = 0.0f;
    }
    return result;
}

int ovrLipSyncDll_ProcessFrameAsync(ovrLipSyncContext context, const void* audioBuffer, int sampleCount, int dataType,
                                    ovrLipSyncCallback callback, void* opaque)
{
    if (!callback)
        return ovrLipSyncError_InvalidParam;
    float visemes[ovrLipSyncViseme_Count] = {};
    const int result = analyse(context, audioBuffer, sampleCount, dataType, visemes, nullptr, nullptr);
    callback(opaque, visemes, ovrLipSyncViseme_Count, result);
    return result;
}

} // extern "C"
