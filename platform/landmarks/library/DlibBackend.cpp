// Landmarks of real faces: dlib finds the face and its 68 points, the generic face is fitted to
// the points that do not move (cv::solvePnP), and the face mesh is filled from both. The points
// the head's frame is built from come from the fitted face, so the tracker reads the fitted
// pose; eyes, lids, brows, lips and nose come from the 68 points as seen, with the fitted face's
// depth; each iris is the darkest blob between its lids. Hands are not found by this back-end.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "landmarks/FiducialHead.h"
#include "landmarks/library/Backend.h"
#include "landmarks/library/DlibFaceFinder.h"
#include "landmarks/library/GenericFace.h"

namespace platform::landmarks::library {
namespace {

using dlibface::Point;
using dlibface::Shape;

constexpr const char* kDefaultModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

// A head is followed to about 60 degrees of tilt either way. Its turn and nod are read against
// the picture's upright: as the head's own up (tilted sideways, nodded or both) nears the
// picture's horizontal they grow wild (off by more than 100 degrees at 90), so past this tilt
// of the head's up from the picture's no face is given.
constexpr double kFollowedTilt = 70.0 * std::numbers::pi / 180.0;

static_assert([] {
    for (std::size_t i = 0; i < kFiducials.size(); ++i) {
        if (generic::kMeshPoints[i].mesh != kFiducials[i].index)
            return false;
    }
    return true;
}());

Point middle(const Point& a, const Point& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
double distance(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A point of the generic face in the camera's axes (x right, y down, z away from the camera).
cv::Point3d cameraAxes(const HeadPoint& p)
{
    return {p.x, -p.y, -p.z};
}

class DlibFace final : public FaceBackend
{
public:
    explicit DlibFace(std::shared_ptr<const dlibface::ShapeModel> model)
        : m_finder(std::move(model))
    {
        for (const generic::ShapePoint& point : generic::kRigidPoints)
            m_object.push_back(cameraAxes(point.at));
        m_image.reserve(m_object.size());
    }

    bool process(const std::uint8_t* rgb, int width, int height, FaceResult& result, std::string&) override
    {
        result.count = 0;
        if (!m_finder.find(rgb, width, height, m_shape) || !fitPose(width, height)) {
            m_posed = false;
            return true;
        }
        const double focal = double(kFocalPerWidth) * width;
        const double cx = width / 2.0, cy = height / 2.0;
        // The head's pose against the camera's ray to it, not its optical axis: a face that looks
        // into the lens from a corner of the picture is frontal. The head-frame points are the
        // generic face at that pose, as seen on the axis at the head's distance, moved to where
        // the head is seen.
        const double distance = cv::norm(m_translation);
        const cv::Matx33d rotation = rotationMatrix();
        const cv::Matx33d pose = rayRotation().t() * rotation;
        // The head's up against the picture's (the generic face's y, which the camera's axes turn
        // downwards): past the followed tilt no face is given, though the finder follows it on.
        const cv::Vec3d up = pose * cv::Vec3d(0, -1, 0);
        if (-up[1] < std::cos(kFollowedTilt))
            return true;
        const double originX = focal * m_translation[0] / m_translation[2] + cx;
        const double originY = focal * m_translation[1] / m_translation[2] + cy;
        std::array<mp_landmark, kFiducials.size()> points{};
        for (std::size_t i = 0; i < points.size(); ++i) {
            const generic::MeshPoint& mesh = generic::kMeshPoints[i];
            const cv::Vec3d at = pose * cv::Vec3d(cameraAxes(mesh.at));
            // Depth from the head's origin along the ray, in picture widths at the head's distance.
            const float z = float(at[2] * focal / (distance * width));
            Point seen;
            switch (mesh.source) {
            case generic::Source::Model:
                seen = {float(focal * at[0] / (at[2] + distance) + originX),
                        float(focal * at[1] / (at[2] + distance) + originY)};
                break;
            case generic::Source::Shape:
                seen = mesh.b < 0 ? m_shape[std::size_t(mesh.a)]
                                  : middle(m_shape[std::size_t(mesh.a)], m_shape[std::size_t(mesh.b)]);
                break;
            case generic::Source::Iris:
                seen = iris(mesh.a, width, height);
                break;
            }
            points[i] = {seen.x / float(width), seen.y / float(height), z};
        }
        fillFaceMesh(points, result.points);
        result.count = MP_FACE_LANDMARKS;
        return true;
    }

private:
    cv::Matx33d rotationMatrix() const
    {
        cv::Matx33d rotation;
        cv::Rodrigues(m_rotation, rotation);
        return rotation;
    }

    // The turn that takes the camera's optical axis onto its ray to the head.
    cv::Matx33d rayRotation() const
    {
        const cv::Vec3d ray = m_translation / cv::norm(m_translation);
        const cv::Vec3d axis(-ray[1], ray[0], 0); // (0, 0, 1) x ray
        const double sine = cv::norm(axis);
        if (sine < 1e-9)
            return cv::Matx33d::eye();
        cv::Matx33d turn;
        cv::Rodrigues(axis * (std::atan2(sine, ray[2]) / sine), turn);
        return turn;
    }

    // The fitted face is in front of the camera and turned towards it.
    bool facesCamera() const
    {
        if (!std::isfinite(m_translation[2]) || m_translation[2] <= 0)
            return false;
        const cv::Matx33d rotation = rotationMatrix();
        return rotation(2, 2) > 0; // the face's outward direction (-z of its axes) points at the camera
    }

    bool fitPose(int width, int height)
    {
        m_image.clear();
        for (const generic::ShapePoint& point : generic::kRigidPoints) {
            const Point& p = m_shape[std::size_t(point.index)];
            m_image.emplace_back(p.x, p.y);
        }
        const double focal = double(kFocalPerWidth) * width;
        const cv::Matx33d camera(focal, 0, width / 2.0, 0, focal, height / 2.0, 0, 0, 1);
        // Frame to frame the last pose is the start, which keeps the fit steady; a first frame,
        // or a fit that turned the face away, starts over.
        if (m_posed &&
            cv::solvePnP(m_object, m_image, camera, cv::noArray(), m_rotation, m_translation, true,
                         cv::SOLVEPNP_ITERATIVE) &&
            facesCamera())
            return true;
        m_rotation = {};
        m_translation = {0, 0, 60};
        if (!cv::solvePnP(m_object, m_image, camera, cv::noArray(), m_rotation, m_translation, false,
                          cv::SOLVEPNP_EPNP) ||
            !cv::solvePnP(m_object, m_image, camera, cv::noArray(), m_rotation, m_translation, true,
                          cv::SOLVEPNP_ITERATIVE) ||
            !facesCamera())
            return false;
        m_posed = true;
        return true;
    }

    // The darkest blob inside the lids of the eye whose outer corner is `outer` (36 or 45), or
    // the eye's middle when the eye is too small or too closed to show one.
    Point iris(int outer, int width, int height) const
    {
        const int first = outer == 36 ? 36 : 42;
        std::array<Point, 6> eye{};
        Point centre;
        for (int i = 0; i < 6; ++i) {
            eye[std::size_t(i)] = m_shape[std::size_t(first + i)];
            centre.x += eye[std::size_t(i)].x / 6;
            centre.y += eye[std::size_t(i)].y / 6;
        }
        const double across = distance(eye[0], eye[3]);
        const double opening = (distance(eye[1], eye[5]) + distance(eye[2], eye[4])) / 2;
        const std::uint8_t* grey = m_finder.grey();
        if (!grey || across < 8 || opening < 0.12 * across)
            return centre;
        // Inside the lids, clear of the lashes along them.
        for (Point& p : eye) {
            p.x = centre.x + 0.8f * (p.x - centre.x);
            p.y = centre.y + 0.8f * (p.y - centre.y);
        }
        float left = eye[0].x, right = eye[0].x, top = eye[0].y, bottom = eye[0].y;
        for (const Point& p : eye) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(width - 1, int(std::ceil(right)));
        const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(height - 1, int(std::ceil(bottom)));
        const long stride = m_finder.greyStride();
        auto inside = [&](float x, float y) {
            bool in = false;
            for (std::size_t i = 0, j = eye.size() - 1; i < eye.size(); j = i++) {
                const Point& a = eye[i];
                const Point& b = eye[j];
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        };
        std::array<int, 256> histogram{};
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (inside(x + 0.5f, y + 0.5f)) {
                    ++histogram[grey[y * stride + x]];
                    ++count;
                }
            }
        }
        if (count < 6)
            return centre;
        int threshold = 0;
        for (int seen = histogram[0]; seen * 4 < count && threshold < 255;
             seen += histogram[std::size_t(++threshold)]) {
        }
        double sum = 0, sx = 0, sy = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const int value = grey[y * stride + x];
                if (value > threshold || !inside(x + 0.5f, y + 0.5f))
                    continue;
                const double weight = threshold - value + 1;
                sum += weight;
                sx += weight * (x + 0.5);
                sy += weight * (y + 0.5);
            }
        }
        return sum > 0 ? Point{float(sx / sum), float(sy / sum)} : centre;
    }

    dlibface::FaceFinder m_finder;
    Shape m_shape{};
    std::vector<cv::Point3d> m_object;
    std::vector<cv::Point2d> m_image;
    cv::Vec3d m_rotation;
    cv::Vec3d m_translation;
    bool m_posed = false;
};

std::string modelPath(const Configuration& configuration)
{
    const std::string named = configuration.value("model");
    if (named.empty())
        return kDefaultModel;
    if (named.front() == '/')
        return named;
    auto inFolder = configuration.fileInFolder(named);
    return inFolder ? *inFolder : std::string();
}

} // namespace

FaceBackendResult makeDlibFace(const Configuration& configuration)
{
    const std::string path = modelPath(configuration);
    if (path.empty())
        return std::unexpected("the face landmark model \"" + configuration.value("model") +
                               "\" lies outside the configuration's folder");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        const std::string missing = "the face landmark model " + path + " is missing (package libdlib-data)";
        if (configuration.value("fallback") != "opencv")
            return std::unexpected(missing);
        auto fallback = makeOpenCvFace(configuration);
        if (fallback)
            warn(missing + ": the OpenCV back-end runs instead, and a real camera's face tracking is coarse");
        return fallback;
    }
    auto model = dlibface::loadShapeModel(path);
    if (!model)
        return std::unexpected(model.error());
    return std::make_unique<DlibFace>(std::move(*model));
}

// Like the OpenCV back-end, this one finds no hands.
HandsBackendResult makeDlibHands(const Configuration& configuration)
{
    return makeOpenCvHands(configuration);
}

} // namespace platform::landmarks::library
