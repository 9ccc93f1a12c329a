#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QJsonObject>

#include "tracking/FaceParameters.h"
#include "tracking/mediapipe/CalibrationSamplers.h"
#include "tracking/mediapipe/Landmark.h"
#include "tracking/mediapipe/PackedFrame.h"

namespace platform::landmarks {
struct LandmarkLibrary;
}

namespace Vexalo::Orvena::MediaPipe {

// One camera image to the fifteen face values: the landmark library's face mesh, a head frame
// built from it, brows, eyes and mouth as ratios of landmark distances (measured in picture
// widths on both axes, so angles, levels and thresholds hold on every frame shape), less the
// neutral levels the calibration samplers learn from the same measures. One tracker per tracker
// index; its owner serialises every call, so the tracker has no lock. A frame allocates nothing.
class FaceTracker
{
public:
    // A tracker over the landmark library beside the program, with the model
    // "face_landmarker_2.task". When the library cannot create its face mesh, the failure is
    // logged and the tracker never finds a face.
    static std::unique_ptr<FaceTracker> create();
    ~FaceTracker();

    FaceTracker(const FaceTracker&) = delete;
    FaceTracker& operator=(const FaceTracker&) = delete;

    void processImage(const QImage& image);
    void process(const std::uint8_t* rgb, int width, int height);

    bool found() const { return m_found; }
    std::uint64_t landmarkCount() const { return m_landmarkCount; }
    // Landmark i of the last frame; (0, 0, 0) beyond the count.
    Landmark landmark(std::uint64_t index) const;

    Framework::FaceParameters parameters();

    void resetCalibration();
    void setAdaptive(bool on) { m_adaptive = on ? 1 : 0; }
    bool isAdaptive() const { return m_adaptive != 0; }
    bool calibrationDue() const;
    // The neutral levels the calibration document sets: the full samplers' and every adaptive
    // cell's. They move in whole histogram bins.
    using CalibrationLevels = std::array<float, 4 + 3 + 7 * kPoseCells + 2 * kPoseCells>;
    CalibrationLevels calibrationLevels() const;
    // Whether any of those levels moved by a bin or more since this last answered true (true
    // the first time): a document whose levels stand still changes nothing the user sees.
    bool takeCalibrationMoved();

    QJsonObject toJson() const;
    void fromJson(const QJsonObject& document);

    bool hasHandle() const { return m_handle != 0; }
    const std::string& modelPath() const { return m_modelPath; }
    float frameTime() const { return m_frameTime; }
    // Milliseconds of a steady clock; the frame interval is measured with it.
    void setClock(std::function<std::int64_t()> milliseconds);

    // The samplers, for the calibration document and for tests.
    struct Samplers {
        BlinkSampler blinkLeft, blinkRight;
        MouthSampler mouthOpen, mouthSpreadPos, mouthSpreadNeg;
        BrowSampler browLeft, browRight;
        AdaptiveBlinkCells adaptiveBlinkLeft, adaptiveBlinkRight;
        AdaptiveMouthCells adaptiveMouthOpen, adaptiveMouthSpreadPos, adaptiveMouthSpreadNeg;
        AdaptiveBrowCells adaptiveBrowLeft, adaptiveBrowRight;
    };
    const Samplers& samplers() const { return *m_samplers; }
    Samplers& samplers() { return *m_samplers; }

    // The raw measures of the last frame with a face.
    struct Measures {
        float browLeft = 0, browRight = 0, eyeLeft = 0, eyeRight = 0, mouthOpen = 0, spreadPos = 0, spreadNeg = 0;
    };
    const Measures& measures() const { return m_measures; }
    float pitch() const { return m_pitch; }
    float yaw() const { return m_yaw; }

private:
    FaceTracker();

    struct Vec3 {
        float x = 0, y = 0, z = 0;
    };
    Vec3 point(int index) const;
    void measureHead();
    void measureFace();
    float closure(float raw, bool left) const;

    std::shared_ptr<const platform::landmarks::LandmarkLibrary> m_library;
    std::uint64_t m_handle = 0;
    std::string m_modelPath;
    bool m_found = false;
    const Landmark* m_landmarks = nullptr;
    std::uint64_t m_landmarkCount = 0;
    float m_heightPerWidth = 1;
    Vec3 m_centre, m_up, m_across;
    float m_pitch = 0, m_yaw = 0, m_roll = 0;
    std::unique_ptr<Samplers> m_samplers;
    Measures m_measures;
    float m_gazeGate = 1;
    float m_heldGazeY = 0;
    std::function<std::int64_t()> m_clock;
    bool m_timerRunning = false;
    std::int64_t m_lastFrameMs = 0;
    float m_frameTime = 0;
    std::int32_t m_adaptive = 0;
    PackedFrame m_frame;
    CalibrationLevels m_storedLevels{};
    bool m_levelsStored = false;
};

} // namespace Vexalo::Orvena::MediaPipe
