// Coarse landmarks from a real camera: a face found by OpenCV's cascade classifiers, with the
// fiducial head laid into the face's box, turned by the line through the eyes when both are
// found. Hands are not found by this back-end.
#include <cmath>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "landmarks/FiducialHead.h"
#include "landmarks/library/Backend.h"

namespace platform::landmarks::library {
namespace {

constexpr const char* kDefaultFaceCascade = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
constexpr const char* kDefaultEyeCascade = "/usr/share/opencv4/haarcascades/haarcascade_eye.xml";
// Frames are searched at this width at most.
constexpr int kSearchWidth = 320;

class OpenCvFace final : public FaceBackend {
public:
    bool load(const std::string& face, const std::string& eyes, std::string& error)
    {
        try {
            if (!m_face.load(face)) {
                error = "cannot load the face cascade " + face;
                return false;
            }
            if (!eyes.empty() && !m_eyes.load(eyes)) {
                error = "cannot load the eye cascade " + eyes;
                return false;
            }
        } catch (const cv::Exception& exception) {
            error = "cannot load a cascade: " + std::string(exception.what());
            return false;
        }
        return true;
    }

    bool process(const std::uint8_t* rgb, int width, int height, FaceResult& result, std::string& error) override
    {
        result.count = 0;
        try {
            const cv::Mat frame(height, width, CV_8UC3, const_cast<std::uint8_t*>(rgb), std::size_t(width) * 3);
            const double factor = width > kSearchWidth ? double(kSearchWidth) / width : 1.0;
            cv::resize(frame, m_small, cv::Size(), factor, factor, cv::INTER_AREA);
            cv::cvtColor(m_small, m_gray, cv::COLOR_RGB2GRAY);
            cv::equalizeHist(m_gray, m_gray);
            m_faces.clear();
            m_face.detectMultiScale(m_gray, m_faces, 1.1, 4, 0, cv::Size(24, 24));
            if (m_faces.empty())
                return true;
            cv::Rect face = m_faces.front();
            for (const cv::Rect& candidate : m_faces) {
                if (candidate.area() > face.area())
                    face = candidate;
            }
            HeadPose pose;
            if (!m_eyes.empty()) {
                m_eyeBoxes.clear();
                const cv::Rect upper(face.x, face.y, face.width, face.height / 2);
                m_eyes.detectMultiScale(m_gray(upper), m_eyeBoxes, 1.1, 3, 0, cv::Size(6, 6));
                if (m_eyeBoxes.size() >= 2) {
                    const cv::Rect& a = m_eyeBoxes[0];
                    const cv::Rect& b = m_eyeBoxes[1];
                    const double ax = a.x + a.width / 2.0, ay = a.y + a.height / 2.0;
                    const double bx = b.x + b.width / 2.0, by = b.y + b.height / 2.0;
                    const double dx = bx - ax, dy = by - ay;
                    // Counter-clockwise as the viewer sees it is positive; image y grows downwards.
                    double roll = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
                    if (roll > 90)
                        roll -= 180;
                    if (roll < -90)
                        roll += 180;
                    pose.rollDegrees = float(roll);
                }
            }
            // The head as drawn at this frame size, moved and scaled into the face's box.
            const auto projected = projectHead(pose, width, height);
            const double boxX = (face.x + face.width / 2.0) / factor, boxY = (face.y + face.height * 0.55) / factor;
            const double boxWidth = face.width / factor;
            const double headWidth = std::abs(projected[4].x - projected[3].x) * 16.0 / 14.0; // 251 - 21, wider
            const double stretch = headWidth > 0 ? boxWidth / headWidth : 1.0;
            const double centreX = width / 2.0, centreY = height / 2.0;
            std::array<mp_landmark, 29> points{};
            for (std::size_t i = 0; i < projected.size(); ++i) {
                const double x = boxX + (projected[i].x - centreX) * stretch;
                const double y = boxY + (projected[i].y - centreY) * stretch;
                points[i] = {float(x / width), float(y / height),
                             float((projected[i].distance - kHeadDistance) * kFocalPerWidth / kHeadDistance * stretch)};
            }
            fillFaceMesh(points, result.points);
            result.count = MP_FACE_LANDMARKS;
            return true;
        } catch (const cv::Exception& exception) {
            error = exception.what();
            return false;
        }
    }

private:
    cv::CascadeClassifier m_face;
    cv::CascadeClassifier m_eyes;
    cv::Mat m_small, m_gray;
    std::vector<cv::Rect> m_faces, m_eyeBoxes;
};

class OpenCvHands final : public HandsBackend {
public:
    bool process(const std::uint8_t*, int, int, HandsResult& result, std::string&) override
    {
        result.rightCount = result.leftCount = 0;
        return true;
    }
};

std::string cascadePath(const Configuration& configuration, const char* key, const char* fallback)
{
    const std::string named = configuration.value(key);
    if (named.empty())
        return fallback;
    if (named == "none")
        return {};
    if (named.front() == '/')
        return named;
    auto inFolder = configuration.fileInFolder(named);
    return inFolder ? *inFolder : std::string();
}

} // namespace

FaceBackendResult makeOpenCvFace(const Configuration& configuration)
{
    auto backend = std::make_unique<OpenCvFace>();
    std::string face = cascadePath(configuration, "cascade", kDefaultFaceCascade);
    if (face.empty())
        return std::unexpected(std::string("the face cascade \"") + configuration.value("cascade") +
                               "\" lies outside the configuration's folder");
    std::string error;
    if (!backend->load(face, cascadePath(configuration, "eyes", kDefaultEyeCascade), error))
        return std::unexpected(error);
    return backend;
}

HandsBackendResult makeOpenCvHands(const Configuration&) { return std::make_unique<OpenCvHands>(); }

} // namespace platform::landmarks::library
