#pragma once
// What the fake engine libraries let a test see and steer, through "fakeEngine_State".
#include <cstdint>

struct FakeEngineCall
{
    std::int32_t sampleCount;
    float firstSample;
};

struct FakeEngineState
{
    // Steering.
    std::int32_t requireSampleCount = 4;
    std::int32_t consumePerCall = 4; // written as ProcessedSampleCount
    // Observations.
    std::int32_t initializeCalls = 0;
    std::int32_t disposeCalls = 0;
    std::int32_t liveContexts = 0;
    std::int32_t analyzeCalls = 0;
    float lastBlendRatio = 0.0f;
    std::int32_t lastSmoothing = 0;
    float lastAudioLevelEffectRatio = 0.0f;
    std::int32_t lastFormatSampleRate = 0;
    std::int32_t lastFormatBitDepth = 0;
    bool logFunctionSet = false;
    static constexpr int kMaxCalls = 256;
    FakeEngineCall calls[kMaxCalls] = {};
};

using FakeEngineStateFunction = FakeEngineState* (*)();
