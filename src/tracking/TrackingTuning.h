#pragma once

namespace Vexalo::Orvena::Framework {

// Current copies of the tuning settings that the tracking code reads on every frame; the live
// core keeps them equal to the settings. All are 0 or false until it writes them.
struct TrackingTuning
{
    // Smoothing window of the sample buffers (3 ms per step, at least 10 ms) and the strength of
    // the merge's trend prediction.
    static inline int inputCorrectionLevel = 0;
    // How close the two eye openness values must be to be averaged: blinkSyncRange while blink
    // sync is on, else 0; exactly 1 syncs every pair.
    static inline float blinkSyncRange = 0.0f;
    // autoBlinkFrequency while automatic blinking is on, else 0.
    static inline float autoBlinkFrequency = 0.0f;
    // Automatic blinking stands aside while tracking supplies eye openness.
    static inline bool autoBlinkIfNoTracking = false;
    // Camera mouth values also drive the lip-sync attributes, and vowels are synthesized from them.
    static inline bool blendWithCamera = false;
};

} // namespace Vexalo::Orvena::Framework
