#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

// Faces in real pictures through dlib: its frontal face detector finds a face, the 68-point
// shape predictor places the points on every frame in a box that follows the last shape, turned
// with the eyes. A new face is taken once its shape settles at the slope of its own eyes and the
// detector finds it upright in the picture turned so. Without a face, the search reads a part of
// the picture every other frame, so no frame waits for the whole of it, and for a while after a
// face was lost the frames between look where it was. Only this header's source,
// DlibShapeModel.cpp and DlibKernels.cpp see dlib, whose headers are heavy.
namespace platform::landmarks::library::dlibface {

struct Point
{
    float x = 0; // pixels from the picture's left edge
    float y = 0; // pixels from its top edge
};

// The 68 points in the shape predictor's numbering (see GenericFace.h).
using Shape = std::array<Point, 68>;

// A loaded shape predictor, shared by every finder that loaded the same file.
class ShapeModel;

// Loads the shape predictor at `path`, or shares the one loaded from there already while any
// finder still holds it. The file comes from the user's disk: anything that is not a 68-point
// predictor is refused with a reason.
std::expected<std::shared_ptr<const ShapeModel>, std::string> loadShapeModel(const std::string& path);

class FaceFinder
{
public:
    explicit FaceFinder(std::shared_ptr<const ShapeModel> model);
    ~FaceFinder();
    FaceFinder(const FaceFinder&) = delete;
    FaceFinder& operator=(const FaceFinder&) = delete;

    // One frame of tightly packed 24-bit RGB. True with `shape` filled when a face is seen. A face
    // that has just come into view is found within one whole search, a few dozen frames; one
    // that comes back where it was lost, within a few.
    bool find(const std::uint8_t* rgb, int width, int height, Shape& shape);

    // The last frame in 8-bit grey: width() x height() bytes, rows `greyStride()` bytes apart.
    const std::uint8_t* grey() const;
    long greyStride() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::landmarks::library::dlibface
