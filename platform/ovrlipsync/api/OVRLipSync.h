/* The C interface of the viseme library libOVRLipSync.so: the library defines these functions
 * and the program's binding resolves them by name, so both include this one header. */
#ifndef VIZA_OVRLIPSYNC_H
#define VIZA_OVRLIPSYNC_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(OVRLIPSYNC_BUILDING_LIBRARY)
#define OVRLIPSYNC_EXPORT __attribute__((visibility("default")))
#else
#define OVRLIPSYNC_EXPORT
#endif

/* Results: 0 is success. */
enum {
    ovrLipSyncSuccess = 0,
    ovrLipSyncError_Unknown = -2200,
    ovrLipSyncError_CannotCreateContext = -2201,
    ovrLipSyncError_InvalidParam = -2202,
    ovrLipSyncError_BadSampleRate = -2203,
    ovrLipSyncError_MissingDLL = -2204,
    ovrLipSyncError_BadVersion = -2205,
    ovrLipSyncError_UndefinedFunction = -2206
};

/* The fifteen visemes, in the order of every viseme array. */
enum {
    ovrLipSyncViseme_sil = 0,
    ovrLipSyncViseme_PP,
    ovrLipSyncViseme_FF,
    ovrLipSyncViseme_TH,
    ovrLipSyncViseme_DD,
    ovrLipSyncViseme_kk,
    ovrLipSyncViseme_CH,
    ovrLipSyncViseme_SS,
    ovrLipSyncViseme_nn,
    ovrLipSyncViseme_RR,
    ovrLipSyncViseme_aa,
    ovrLipSyncViseme_E,
    ovrLipSyncViseme_ih,
    ovrLipSyncViseme_oh,
    ovrLipSyncViseme_ou,
    ovrLipSyncViseme_Count
};

/* Sample layouts of an audio buffer; this library analyses the float ones. */
enum {
    ovrLipSyncAudioDataType_S16_Mono = 0,
    ovrLipSyncAudioDataType_S16_Stereo = 1,
    ovrLipSyncAudioDataType_F32_Mono = 2,
    ovrLipSyncAudioDataType_F32_Stereo = 3
};

/* The one context provider: the formant recogniser. */
enum { ovrLipSyncContextProvider_Formants = 1 };

/* Sample rates the library accepts. */
enum { ovrLipSyncMinSampleRate = 8000, ovrLipSyncMaxSampleRate = 192000 };

typedef unsigned int ovrLipSyncContext;

/* Receives the result of ovrLipSyncDll_ProcessFrameAsync, before that call returns. */
typedef void (*ovrLipSyncCallback)(void* opaque, const float* visemes, int visemeCount, int result);

/* Prepares the library for contexts at this sample rate; bufferSize is the caller's block size
 * (informative, not negative). A second call changes the rate for later contexts. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_Initialize(int sampleRate, int bufferSize);
/* Destroys every context and forgets the initialisation. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_Shutdown(void);
/* The version as text; each non-null pointer receives its part. */
OVRLIPSYNC_EXPORT const char* ovrLipSyncDll_GetVersion(int* major, int* minor, int* patch);
/* A context at the initialised rate. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_CreateContext(ovrLipSyncContext* context, int provider);
/* A context at its own rate; acceleration is not used. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_CreateContextEx(ovrLipSyncContext* context, int provider, int sampleRate,
                                                    int enableAcceleration);
/* As CreateContextEx; the recogniser has no model, so the file is never opened. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_CreateContextWithModelFile(ovrLipSyncContext* context, int provider,
                                                               const char* modelPath, int sampleRate,
                                                               int enableAcceleration);
OVRLIPSYNC_EXPORT int ovrLipSyncDll_DestroyContext(ovrLipSyncContext context);
/* Forgets the context's look-back. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_ResetContext(ovrLipSyncContext context);
/* The recogniser takes no signals: every signal is an invalid parameter. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_SendSignal(ovrLipSyncContext context, int signal, int arg1, int arg2);
/* Analyses sampleCount samples per channel of float mono or stereo audio (data type 2 or 3) and
 * fills the fifteen viseme weights (each 0 or more, summing to 1). frameNumber receives the
 * count of frames analysed so far, frameDelay the look-back's delay in milliseconds and
 * laughterScore 0; laughterCategories may be null when its count is 0. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_ProcessFrameEx(ovrLipSyncContext context, const void* audioBuffer,
                                                   int sampleCount, int dataType, int* frameNumber, int* frameDelay,
                                                   float* visemes, int visemeCount, float* laughterScore,
                                                   float* laughterCategories, int laughterCategoryCount);
/* As ProcessFrameEx, with the visemes and the result handed to the callback. */
OVRLIPSYNC_EXPORT int ovrLipSyncDll_ProcessFrameAsync(ovrLipSyncContext context, const void* audioBuffer,
                                                      int sampleCount, int dataType, ovrLipSyncCallback callback,
                                                      void* opaque);

/* The entry points' types, for a binding that resolves them at run time. */
typedef int (*ovrLipSyncDll_Initialize_Fn)(int, int);
typedef int (*ovrLipSyncDll_Shutdown_Fn)(void);
typedef const char* (*ovrLipSyncDll_GetVersion_Fn)(int*, int*, int*);
typedef int (*ovrLipSyncDll_CreateContext_Fn)(ovrLipSyncContext*, int);
typedef int (*ovrLipSyncDll_CreateContextEx_Fn)(ovrLipSyncContext*, int, int, int);
typedef int (*ovrLipSyncDll_CreateContextWithModelFile_Fn)(ovrLipSyncContext*, int, const char*, int, int);
typedef int (*ovrLipSyncDll_DestroyContext_Fn)(ovrLipSyncContext);
typedef int (*ovrLipSyncDll_ResetContext_Fn)(ovrLipSyncContext);
typedef int (*ovrLipSyncDll_SendSignal_Fn)(ovrLipSyncContext, int, int, int);
typedef int (*ovrLipSyncDll_ProcessFrameEx_Fn)(ovrLipSyncContext, const void*, int, int, int*, int*, float*, int,
                                               float*, float*, int);
typedef int (*ovrLipSyncDll_ProcessFrameAsync_Fn)(ovrLipSyncContext, const void*, int, int, ovrLipSyncCallback,
                                                  void*);

#ifdef __cplusplus
}
#endif

#endif
