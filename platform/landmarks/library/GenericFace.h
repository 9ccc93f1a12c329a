#pragma once

#include <iterator>

#include "landmarks/FiducialLayout.h"

// An average adult face in centimetres, in the head frame of the fiducial layout (origin near
// the head's centre, x towards the viewer's right, y up, z out of the face), for the faces that
// the 68-point shape predictor finds in real pictures. Its rigid points fit the head's pose to
// a shape; its face-mesh points give each point the tracker reads a place in depth.
namespace platform::landmarks::library::generic {

// The 68-point shape's numbering: 0-16 the face's outline from the viewer's left, 17-21 and
// 22-26 the brows, 27-35 the nose, 36-41 and 42-47 the eyes (outer corner first on the viewer's
// left, inner corner first on the right), 48-59 the lips' outline, 60-67 their inner edge.
struct ShapePoint
{
    int index;
    HeadPoint at;
};

// Points that do not move with the mouth, the lids or the brows.
inline constexpr ShapePoint kRigidPoints[] = {
    {0, {-7.0f, 2.6f, 2.8f}},  {2, {-6.7f, -1.6f, 3.4f}},  {14, {6.7f, -1.6f, 3.4f}},  {16, {7.0f, 2.6f, 2.8f}},
    {27, {0.0f, 3.4f, 9.0f}},  {30, {0.0f, -1.0f, 10.8f}}, {31, {-1.7f, -1.4f, 8.6f}}, {33, {0.0f, -1.9f, 9.6f}},
    {35, {1.7f, -1.4f, 8.6f}}, {36, {-4.5f, 3.0f, 6.5f}},  {39, {-1.6f, 2.9f, 8.0f}},  {42, {1.6f, 2.9f, 8.0f}},
    {45, {4.5f, 3.0f, 6.5f}},
};

// Where a face-mesh point's picture position comes from.
enum class Source {
    Model, // the generic face at the fitted pose: the points the head's frame is built from
    Shape, // shape point a, or the middle of a and b
    Iris,  // the darkest blob of the eye whose outer corner is shape point a
};

struct MeshPoint
{
    int mesh; // face-mesh index
    Source source;
    int a;
    int b; // -1: a alone
    HeadPoint at;
};

// One entry per dot of the fiducial layout. The forehead and chin share a depth, as do the
// face's sides and jaw corners, so a face looking into the camera has no pitch or yaw.
inline constexpr MeshPoint kMeshPoints[] = {
    {1, Source::Model, -1, -1, {0.0f, -1.0f, 10.8f}},    {10, Source::Model, -1, -1, {0.0f, 9.0f, 7.8f}},
    {152, Source::Model, -1, -1, {0.0f, -10.0f, 7.8f}},  {21, Source::Model, -1, -1, {-7.0f, 2.6f, 2.8f}},
    {251, Source::Model, -1, -1, {7.0f, 2.6f, 2.8f}},    {172, Source::Model, -1, -1, {-6.0f, -5.6f, 2.8f}},
    {397, Source::Model, -1, -1, {6.0f, -5.6f, 2.8f}},   {33, Source::Shape, 36, -1, {-4.5f, 3.0f, 6.5f}},
    {133, Source::Shape, 39, -1, {-1.6f, 2.9f, 8.0f}},   {159, Source::Shape, 37, 38, {-3.05f, 3.45f, 7.6f}},
    {145, Source::Shape, 40, 41, {-3.05f, 2.55f, 7.5f}}, {468, Source::Iris, 36, -1, {-3.05f, 3.0f, 7.7f}},
    {65, Source::Shape, 19, -1, {-3.3f, 4.6f, 8.0f}},    {52, Source::Shape, 20, -1, {-2.1f, 4.6f, 8.5f}},
    {263, Source::Shape, 45, -1, {4.5f, 3.0f, 6.5f}},    {362, Source::Shape, 42, -1, {1.6f, 2.9f, 8.0f}},
    {386, Source::Shape, 43, 44, {3.05f, 3.45f, 7.6f}},  {374, Source::Shape, 46, 47, {3.05f, 2.55f, 7.5f}},
    {473, Source::Iris, 42, -1, {3.05f, 3.0f, 7.7f}},    {295, Source::Shape, 24, -1, {3.3f, 4.6f, 8.0f}},
    {282, Source::Shape, 23, -1, {2.1f, 4.6f, 8.5f}},    {13, Source::Shape, 62, -1, {0.0f, -3.85f, 9.1f}},
    {14, Source::Shape, 66, -1, {0.0f, -4.15f, 9.0f}},   {78, Source::Shape, 60, -1, {-2.1f, -4.0f, 8.0f}},
    {308, Source::Shape, 64, -1, {2.1f, -4.0f, 8.0f}},   {57, Source::Shape, 48, -1, {-2.6f, -4.1f, 7.6f}},
    {287, Source::Shape, 54, -1, {2.6f, -4.1f, 7.6f}},   {48, Source::Shape, 31, -1, {-1.7f, -1.4f, 8.6f}},
    {278, Source::Shape, 35, -1, {1.7f, -1.4f, 8.6f}},
};

static_assert(std::size(kMeshPoints) == kFiducials.size());

} // namespace platform::landmarks::library::generic
