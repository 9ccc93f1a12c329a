#define OVRLIPSYNC_BUILDING_LIBRARY
#include "ScriptedOVRLipSync.h"

#include "ovrlipsync/api/OVRLipSync.h"

namespace {
ScriptedOVRState g_state;
}

extern "C" {

__attribute__((visibility("default"))) ScriptedOVRState* ovrLipSyncScript()
{
    return &g_state;
}

int ovrLipSyncDll_Initialize(int sampleRate, int bufferSize)
{
    ++g_state.calls[Scripted_Initialize];
    g_state.sampleRate = sampleRate;
    g_state.bufferSize = bufferSize;
    return g_state.initializeResult;
}

int ovrLipSyncDll_Shutdown(void)
{
    ++g_state.calls[Scripted_Shutdown];
    return 0;
}

const char* ovrLipSyncDll_GetVersion(int*, int*, int*)
{
    ++g_state.calls[Scripted_GetVersion];
    return "scripted";
}

int ovrLipSyncDll_CreateContext(ovrLipSyncContext* context, int provider)
{
    ++g_state.calls[Scripted_CreateContext];
    g_state.provider = provider;
    if (context)
        *context = g_state.contextHandle;
    return g_state.createContextResult;
}

int ovrLipSyncDll_CreateContextEx(ovrLipSyncContext*, int, int, int)
{
    ++g_state.calls[Scripted_CreateContextEx];
    return -2200;
}

int ovrLipSyncDll_CreateContextWithModelFile(ovrLipSyncContext*, int, const char*, int, int)
{
    ++g_state.calls[Scripted_CreateContextWithModelFile];
    return -2200;
}

int ovrLipSyncDll_DestroyContext(ovrLipSyncContext)
{
    ++g_state.calls[Scripted_DestroyContext];
    return 0;
}

#ifndef SCRIPTED_WITHOUT_RESET
int ovrLipSyncDll_ResetContext(ovrLipSyncContext)
{
    ++g_state.calls[Scripted_ResetContext];
    return 0;
}
#endif

int ovrLipSyncDll_SendSignal(ovrLipSyncContext, int, int, int)
{
    ++g_state.calls[Scripted_SendSignal];
    return -2202;
}

int ovrLipSyncDll_ProcessFrameEx(ovrLipSyncContext, const void* audioBuffer, int sampleCount, int dataType, int*,
                                 int*, float* visemes, int visemeCount, float*, float*, int)
{
    ++g_state.calls[Scripted_ProcessFrameEx];
    g_state.sampleCount = sampleCount;
    g_state.dataType = dataType;
    g_state.visemeCount = visemeCount;
    g_state.firstSample = audioBuffer ? *static_cast<const float*>(audioBuffer) : 0.0f;
    if (g_state.processResult != 0)
        return g_state.processResult;
    for (int i = 0; i < 15 && i < visemeCount; ++i)
        visemes[i] = g_state.visemes[i];
    return 0;
}

int ovrLipSyncDll_ProcessFrameAsync(ovrLipSyncContext, const void*, int, int, ovrLipSyncCallback, void*)
{
    ++g_state.calls[Scripted_ProcessFrameAsync];
    return -2200;
}

} // extern "C"
