#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "landmarks/LandmarkApi.h"
#include "landmarks/library/Configuration.h"

// The back-ends behind the landmark library's C functions. Each gets tightly packed 24-bit RGB
// and fills result arrays that the library keeps per handle; none allocates per frame.
namespace platform::landmarks::library {

using FacePoints = std::array<mp_landmark, MP_FACE_LANDMARKS>;
using HandPoints = std::array<mp_landmark, MP_HAND_LANDMARKS>;

struct FaceResult {
    FacePoints points{};
    std::uint64_t count = 0; // 0: no face
};

struct HandsResult {
    HandPoints right{};
    HandPoints left{};
    std::uint64_t rightCount = 0;
    std::uint64_t leftCount = 0;
};

class FaceBackend {
public:
    virtual ~FaceBackend() = default;
    // False with `error` set when the frame could not be analysed; a frame without a face is
    // no failure (count 0).
    virtual bool process(const std::uint8_t* rgb, int width, int height, FaceResult& result, std::string& error) = 0;
};

class HandsBackend {
public:
    virtual ~HandsBackend() = default;
    virtual bool process(const std::uint8_t* rgb, int width, int height, HandsResult& result, std::string& error) = 0;
};

using FaceBackendResult = std::expected<std::unique_ptr<FaceBackend>, std::string>;
using HandsBackendResult = std::expected<std::unique_ptr<HandsBackend>, std::string>;

FaceBackendResult makeSyntheticFace(const Configuration& configuration);
HandsBackendResult makeSyntheticHands(const Configuration& configuration);
FaceBackendResult makeReplayFace(const Configuration& configuration);
HandsBackendResult makeReplayHands(const Configuration& configuration);
FaceBackendResult makeFiducialFace(const Configuration& configuration);
HandsBackendResult makeFiducialHands(const Configuration& configuration);
FaceBackendResult makeOpenCvFace(const Configuration& configuration);
HandsBackendResult makeOpenCvHands(const Configuration& configuration);
FaceBackendResult makeDlibFace(const Configuration& configuration);
HandsBackendResult makeDlibHands(const Configuration& configuration);

// What a back-end that was made tells its caller anyway (mp_last_warning), on this thread.
void warn(std::string text);

// The face mesh from the layout's points (in `kFiducials` order): each layout point at its
// index; every index the layout has no dot for repeats the nose tip, so a mesh never holds a
// point that was not seen.
void fillFaceMesh(const std::array<mp_landmark, 29>& layoutPoints, FacePoints& mesh);

} // namespace platform::landmarks::library
