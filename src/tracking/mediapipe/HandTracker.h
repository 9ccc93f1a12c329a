#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "tracking/HandsParameters.h"
#include "tracking/mediapipe/Landmark.h"
#include "tracking/mediapipe/PackedFrame.h"

namespace platform::landmarks {
struct LandmarkLibrary;
}

namespace Vexalo::Orvena::MediaPipe {

// One camera image to the 28 hand values: up to one hand the landmark library labels right
// (the HandLeft... values, the picture being mirrored for the user) and one it labels left
// (HandRight...), each with a palm frame and the bends of its fingers. No calibration; the
// owner serialises every call. A frame allocates nothing.
class HandTracker
{
public:
    // A tracker over the landmark library beside the program, with the model
    // "hand_landmarker_2.task"; a creation failure is logged and the tracker never finds a hand.
    static std::unique_ptr<HandTracker> create();
    ~HandTracker();

    HandTracker(const HandTracker&) = delete;
    HandTracker& operator=(const HandTracker&) = delete;

    void processImage(const QImage& image);
    void process(const std::uint8_t* rgb, int width, int height);

    Framework::HandsParameters parameters() const;

    struct Point {
        float x = 0, y = 0, z = 0;
    };
    // Point i of a set as (x, y, z x the set's hand scale); (0, 0, 0) beyond the count.
    Point leftPoint(std::uint64_t index) const;
    Point rightPoint(std::uint64_t index) const;
    std::uint64_t leftCount() const { return m_left.count; }
    std::uint64_t rightCount() const { return m_right.count; }
    bool leftFound() const { return m_left.found; }
    bool rightFound() const { return m_right.found; }

    bool hasHandle() const { return m_handle != 0; }
    const std::string& modelPath() const { return m_modelPath; }

private:
    HandTracker() = default;

    struct Vec3 {
        float x = 0, y = 0, z = 0;
    };
    struct HandSet {
        bool found = false;
        std::uint64_t count = 0;
        float boxWidth = 0;
        const Landmark* landmarks = nullptr;
        Vec3 up;
        Vec3 normal;
    };
    Landmark raw(const HandSet& set, std::uint64_t index) const;
    float handScale(const HandSet& set) const;
    Vec3 q(const HandSet& set, int index) const;
    void measure(HandSet& set, bool left);
    void fill(Framework::HandsParameters& values, const HandSet& set, bool left) const;

    std::shared_ptr<const platform::landmarks::LandmarkLibrary> m_library;
    std::uint64_t m_handle = 0;
    std::string m_modelPath;
    float m_aspect = 1;
    HandSet m_left;  // labelled right by the library
    HandSet m_right; // labelled left by the library
    PackedFrame m_frame;
};

} // namespace Vexalo::Orvena::MediaPipe
