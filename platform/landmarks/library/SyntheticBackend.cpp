// Landmarks from a script instead of a picture: face poses drawn through the fiducial head's
// geometry, and hands from a flat hand model, one script line per frame, repeated.
#include <cmath>
#include <optional>
#include <numbers>
#include <vector>

#include "landmarks/FiducialHead.h"
#include "landmarks/library/Backend.h"

namespace platform::landmarks::library {

void fillFaceMesh(const std::array<mp_landmark, 29>& layoutPoints, FacePoints& mesh)
{
    static_assert(kFiducials.size() == 29);
    const mp_landmark nose = layoutPoints[0];
    static_assert(kFiducials[0].index == 1);
    mesh.fill(nose);
    for (std::size_t i = 0; i < kFiducials.size(); ++i)
        mesh[std::size_t(kFiducials[i].index)] = layoutPoints[i];
}

namespace {

constexpr std::size_t kMaxScriptFrames = 100000;

class SyntheticFace final : public FaceBackend {
public:
    explicit SyntheticFace(std::vector<std::optional<HeadPose>> poses) : m_poses(std::move(poses)) {}

    bool process(const std::uint8_t*, int width, int height, FaceResult& result, std::string&) override
    {
        const auto& pose = m_poses[m_next];
        m_next = (m_next + 1) % m_poses.size();
        if (!pose) {
            result.count = 0;
            return true;
        }
        const auto projected = projectHead(*pose, width, height);
        std::array<mp_landmark, 29> points{};
        for (std::size_t i = 0; i < projected.size(); ++i) {
            points[i] = {projected[i].x / float(width), projected[i].y / float(height),
                         (projected[i].distance - kHeadDistance) * kFocalPerWidth / kHeadDistance};
        }
        fillFaceMesh(points, result.points);
        result.count = MP_FACE_LANDMARKS;
        return true;
    }

private:
    std::vector<std::optional<HeadPose>> m_poses;
    std::size_t m_next = 0;
};

// A hand seen from its palm, fingers up, wrist at the origin, in centimetres; the thumb
// towards +x. Fingers are chains from their knuckle along the wrist-to-knuckle direction.
struct FingerModel {
    int knuckle;
    float x, y;
    float lengths[3];
};
constexpr FingerModel kFingers[] = {
    {5, 2.2f, 8.0f, {3.5f, 2.2f, 2.0f}},
    {9, 0.7f, 8.5f, {4.0f, 2.5f, 2.2f}},
    {13, -0.8f, 8.2f, {3.7f, 2.3f, 2.0f}},
    {17, -2.2f, 7.5f, {2.8f, 1.8f, 1.8f}},
};
constexpr float kThumb[4][2] = {{1.8f, 1.8f}, {3.2f, 3.4f}, {4.2f, 4.9f}, {5.0f, 6.2f}};
// Wrist to the middle finger's tip, the size a script gives.
constexpr float kHandLength = 8.5f + 4.0f + 2.5f + 2.2f;

struct HandPose {
    float wristX = 0.5f, wristY = 0.5f; // fractions of the picture
    float size = 0.3f;                  // wrist to middle fingertip, a fraction of the picture height
    float rollDegrees = 0;              // counter-clockwise as the viewer sees it
    float curl = 0;                     // 0 straight fingers; 1 each finger bent by 90 degrees at its tip joint
};

struct HandsFrame {
    std::optional<HandPose> right;
    std::optional<HandPose> left;
};

void drawHand(const HandPose& pose, bool mirrored, int width, int height, HandPoints& out)
{
    struct P {
        float x, y, z;
    };
    std::array<P, MP_HAND_LANDMARKS> model{};
    model[0] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
        model[std::size_t(1 + i)] = {kThumb[i][0], kThumb[i][1], 0};
    for (const FingerModel& finger : kFingers) {
        const float length = std::hypot(finger.x, finger.y);
        const float dx = finger.x / length, dy = finger.y / length;
        P joint{finger.x, finger.y, 0};
        model[std::size_t(finger.knuckle)] = joint;
        for (int s = 0; s < 3; ++s) {
            // Each segment turns further towards the camera (the palm's side): the second by
            // 90 degrees at full curl, measured from the wrist-to-knuckle direction.
            constexpr float kSegmentTurn[3] = {std::numbers::pi_v<float> / 4.0f, std::numbers::pi_v<float> / 2.0f,
                                               2.0f * std::numbers::pi_v<float> / 3.0f};
            const float angle = pose.curl * kSegmentTurn[s];
            const float along = std::cos(angle) * finger.lengths[s];
            joint = {joint.x + dx * along, joint.y + dy * along, joint.z - std::sin(angle) * finger.lengths[s]};
            model[std::size_t(finger.knuckle + 1 + s)] = joint;
        }
    }
    const float roll = pose.rollDegrees * std::numbers::pi_v<float> / 180.0f;
    const float pixelsPerCm = pose.size * float(height) / kHandLength;
    for (std::size_t i = 0; i < model.size(); ++i) {
        const float mx = mirrored ? -model[i].x : model[i].x;
        const float rx = mx * std::cos(roll) - model[i].y * std::sin(roll);
        const float ry = mx * std::sin(roll) + model[i].y * std::cos(roll);
        const float px = pose.wristX * float(width) + rx * pixelsPerCm;
        const float py = pose.wristY * float(height) - ry * pixelsPerCm;
        out[i] = {px / float(width), py / float(height), -model[i].z * pixelsPerCm / float(width)};
    }
}

class SyntheticHands final : public HandsBackend {
public:
    explicit SyntheticHands(std::vector<HandsFrame> frames) : m_frames(std::move(frames)) {}

    bool process(const std::uint8_t*, int width, int height, HandsResult& result, std::string&) override
    {
        const HandsFrame& frame = m_frames[m_next];
        m_next = (m_next + 1) % m_frames.size();
        result.rightCount = result.leftCount = 0;
        if (frame.right) {
            drawHand(*frame.right, false, width, height, result.right);
            result.rightCount = MP_HAND_LANDMARKS;
        }
        if (frame.left) {
            drawHand(*frame.left, true, width, height, result.left);
            result.leftCount = MP_HAND_LANDMARKS;
        }
        return true;
    }

private:
    std::vector<HandsFrame> m_frames;
    std::size_t m_next = 0;
};

std::expected<std::optional<HeadPose>, std::string> parsePose(const std::string& text)
{
    if (text == "none")
        return std::optional<HeadPose>();
    std::vector<float> numbers;
    if (!parseFloats(text, numbers, 9) || numbers.size() < 5)
        return std::unexpected("a pose is \"none\" or yaw pitch roll eyes mouth [right-eye widening gaze-x gaze-y]: \"" +
                               text + "\"");
    HeadPose pose;
    pose.yawDegrees = numbers[0];
    pose.pitchDegrees = numbers[1];
    pose.rollDegrees = numbers[2];
    pose.eyeOpening = numbers[3];
    pose.mouthOpening = numbers[4];
    if (numbers.size() > 5)
        pose.rightEyeOpening = numbers[5];
    if (numbers.size() > 6)
        pose.mouthWidening = numbers[6];
    if (numbers.size() > 7)
        pose.gazeX = numbers[7];
    if (numbers.size() > 8)
        pose.gazeY = numbers[8];
    return pose;
}

std::expected<HandsFrame, std::string> parseHandsFrame(const std::string& text)
{
    HandsFrame frame;
    if (text == "none")
        return frame;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        const auto first = part.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        part = part.substr(first);
        const auto space = part.find_first_of(" \t");
        const std::string label = part.substr(0, space);
        std::vector<float> numbers;
        if ((label != "right" && label != "left") || space == std::string::npos ||
            !parseFloats(part.substr(space), numbers, 5) || numbers.size() < 4)
            return std::unexpected("a hands frame is \"none\" or \"right|left x y size roll [curl]\" parts separated by "
                                   "\";\": \"" + text + "\"");
        HandPose pose{numbers[0], numbers[1], numbers[2], numbers[3], numbers.size() > 4 ? numbers[4] : 0.0f};
        (label == "right" ? frame.right : frame.left) = pose;
    }
    return frame;
}

} // namespace

FaceBackendResult makeSyntheticFace(const Configuration& configuration)
{
    const auto lines = configuration.values("pose");
    if (lines.empty())
        return std::unexpected(std::string("the synthetic face backend needs at least one \"pose\""));
    if (lines.size() > kMaxScriptFrames)
        return std::unexpected(std::string("the synthetic face script is too long"));
    std::vector<std::optional<HeadPose>> poses;
    for (const std::string& line : lines) {
        auto pose = parsePose(line);
        if (!pose)
            return std::unexpected(pose.error());
        poses.push_back(*pose);
    }
    return std::make_unique<SyntheticFace>(std::move(poses));
}

HandsBackendResult makeSyntheticHands(const Configuration& configuration)
{
    const auto lines = configuration.values("frame");
    if (lines.empty())
        return std::unexpected(std::string("the synthetic hands backend needs at least one \"frame\""));
    if (lines.size() > kMaxScriptFrames)
        return std::unexpected(std::string("the synthetic hands script is too long"));
    std::vector<HandsFrame> frames;
    for (const std::string& line : lines) {
        auto frame = parseHandsFrame(line);
        if (!frame)
            return std::unexpected(frame.error());
        frames.push_back(*frame);
    }
    return std::make_unique<SyntheticHands>(std::move(frames));
}

} // namespace platform::landmarks::library
