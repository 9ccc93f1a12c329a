#pragma once
// The scripted viseme library of the lip-sync tests: it records the calls it gets and answers
// with the weights and results the test sets through ovrLipSyncScript().

enum ScriptedEntry {
    Scripted_Initialize,
    Scripted_Shutdown,
    Scripted_GetVersion,
    Scripted_CreateContext,
    Scripted_CreateContextEx,
    Scripted_CreateContextWithModelFile,
    Scripted_DestroyContext,
    Scripted_ResetContext,
    Scripted_SendSignal,
    Scripted_ProcessFrameEx,
    Scripted_ProcessFrameAsync,
    Scripted_EntryCount
};

struct ScriptedOVRState
{
    int calls[Scripted_EntryCount] = {};
    int initializeResult = 0;
    int createContextResult = 0;
    unsigned int contextHandle = 7; // 0: no handle written
    int processResult = 0;
    float visemes[15] = {};
    // What the last calls were given.
    int sampleRate = 0;
    int bufferSize = 0;
    int provider = 0;
    int sampleCount = 0;
    int dataType = -1;
    int visemeCount = 0;
    float firstSample = 0.0f;
};

using ScriptedOVRStateFn = ScriptedOVRState* (*)();
