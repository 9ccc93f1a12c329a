#include "tracking/mediapipe/HandTracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QDebug>
#include <QMatrix4x4>
#include <QVector3D>

#include "landmarks/LandmarkLibrary.h"
#include "tracking/mediapipe/ModelFiles.h"

namespace Vexalo::Orvena::MediaPipe {
namespace {

using Framework::HandsParameters;

constexpr float kDegrees = 57.29578f;

struct V {
    float x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V a) { return std::sqrt(dot(a, a)); }

V normalise(V v)
{
    const float l = length(v);
    if (std::abs(l - 1.0f) <= 1e-5f)
        return v;
    if (l < 1e-5f)
        return {};
    return v * (1.0f / l);
}

float angle2D(float x, float y)
{
    float l = std::sqrt(x * x + y * y);
    if (std::abs(l - 1.0f) > 1e-5f) {
        if (l < 1e-5f) {
            x = y = 0;
        } else {
            x /= l;
            y /= l;
        }
    }
    const float theta = std::acos(std::clamp(x, -1.0f, 1.0f));
    return y > 0 ? theta : -theta;
}

float angleBetween(V a, V b) { return std::acos(std::clamp(dot(normalise(a), normalise(b)), -1.0f, 1.0f)); }

float bend(V base, V segment) { return float(((1.0 - double(angleBetween(base, segment)) / std::numbers::pi) - 0.2) / 0.6); }

float signedAngleInPlane(V u, V w, V r)
{
    const V nu = normalise(u);
    const V rPerp = r - nu * dot(r, nu);
    const V nc = normalise(cross(u, rPerp));
    const V wPar = w - nc * dot(w, nc);
    const float angle = angleBetween(u, wPar);
    return dot(wPar, rPerp) < 0 ? -angle : angle;
}

float distance2D(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

} // namespace

std::unique_ptr<HandTracker> HandTracker::create()
{
    std::unique_ptr<HandTracker> tracker(new HandTracker);
    tracker->m_modelPath = modelFilePath(QStringLiteral("hand_landmarker_2.task"));
    auto library = platform::landmarks::LandmarkLibrary::load(libraryFilePath());
    if (!library) {
        qCritical().noquote() << "Failed to create Hands:" << QString::fromStdString(library.error());
        return tracker;
    }
    const mp_hands_config config{tracker->m_modelPath.c_str(), 2, 0.5f, 0.7f};
    mp_handle handle = 0;
    if ((*library)->handsCreate(&config, &handle) != 0) {
        qCritical().noquote() << "Failed to create Hands:" << QString::fromUtf8((*library)->lastError());
        return tracker;
    }
    tracker->m_library = std::move(*library);
    tracker->m_handle = handle;
    return tracker;
}

HandTracker::~HandTracker()
{
    if (m_handle)
        m_library->handsDestroy(m_handle);
}

void HandTracker::processImage(const QImage& image)
{
    if (!m_frame.pack(image)) {
        process(nullptr, 0, 0);
        return;
    }
    process(m_frame.pixels, m_frame.width, m_frame.height);
}

void HandTracker::process(const std::uint8_t* rgb, int width, int height)
{
    if (!m_handle) {
        m_left.found = m_right.found = false;
        return;
    }
    if (width <= 0 || height <= 0 || !rgb)
        return;
    m_aspect = float(width) / float(height);
    if (m_library->handsProcess(m_handle, rgb, width, height) != 0) {
        m_left = HandSet{};
        m_right = HandSet{};
        return;
    }
    auto take = [](mp_hands_get_landmarks_fn get, std::uint64_t handle, HandSet& set) {
        const mp_landmark* landmarks = nullptr;
        std::uint64_t count = 0;
        set = HandSet{};
        if (get(handle, &landmarks, &count) != 0 || count == 0 || !landmarks)
            return;
        set.found = true;
        set.landmarks = reinterpret_cast<const Landmark*>(landmarks);
        // A hand has 21 points; a larger count is not believed, so nothing reads past them.
        set.count = std::min<std::uint64_t>(count, MP_HAND_LANDMARKS);
    };
    take(m_library->handsGetRightLandmarks, m_handle, m_left);
    take(m_library->handsGetLeftLandmarks, m_handle, m_right);
    measure(m_left, true);
    measure(m_right, false);
}

Landmark HandTracker::raw(const HandSet& set, std::uint64_t index) const
{
    return index < set.count && set.landmarks ? set.landmarks[index] : Landmark{};
}

float HandTracker::handScale(const HandSet& set) const
{
    if (set.boxWidth == 0.0f)
        return 3.0f;
    const Landmark p0 = raw(set, 0), p5 = raw(set, 5), p17 = raw(set, 17);
    const float a = m_aspect;
    const float span = std::max({2.0f * distance2D(p5.x * a, p5.y, p0.x * a, p0.y),
                                 2.0f * distance2D(p17.x * a, p17.y, p0.x * a, p0.y),
                                 3.0f * distance2D(p17.x * a, p17.y, p5.x * a, p5.y)});
    // Knuckles on the wrist give no size; taken as the smallest hand rather than infinity.
    return span > 0 ? 1.0f / span : 3.0f;
}

HandTracker::Vec3 HandTracker::q(const HandSet& set, int index) const
{
    const Landmark p = raw(set, std::uint64_t(index));
    return {p.x * m_aspect, p.y, p.z * handScale(set)};
}

void HandTracker::measure(HandSet& set, bool left)
{
    set.boxWidth = 0;
    set.up = set.normal = {};
    if (!set.found)
        return;
    float largest = raw(set, 0).x, smallest = largest;
    for (std::uint64_t i = 1; i < set.count; ++i) {
        largest = std::max(largest, set.landmarks[i].x);
        smallest = std::min(smallest, set.landmarks[i].x);
    }
    set.boxWidth = std::max(0.0f, largest) - std::min(1.0f, smallest);
    auto v = [&](int a, int b) {
        const Vec3 qa = q(set, a), qb = q(set, b);
        return V{qb.x - qa.x, qb.y - qa.y, qb.z - qa.z};
    };
    const V up = normalise(v(0, 9));
    const V normal = left ? normalise(cross(v(0, 13), v(0, 2) + v(0, 5))) : normalise(cross(v(0, 2) + v(0, 5), v(0, 13)));
    set.up = {up.x, up.y, up.z};
    set.normal = {normal.x, normal.y, normal.z};
}

HandTracker::Point HandTracker::leftPoint(std::uint64_t index) const
{
    const Landmark p = raw(m_left, index);
    return index < m_left.count ? Point{p.x, p.y, p.z * handScale(m_left)} : Point{};
}

HandTracker::Point HandTracker::rightPoint(std::uint64_t index) const
{
    const Landmark p = raw(m_right, index);
    return index < m_right.count ? Point{p.x, p.y, p.z * handScale(m_right)} : Point{};
}

void HandTracker::fill(HandsParameters& values, const HandSet& set, bool left) const
{
    const int base = left ? HandsParameters::HandLeftFound : HandsParameters::HandRightFound;
    auto at = [&](int offset) -> float& { return values[base + offset]; };
    enum { Found, AngleX, AngleY, AngleZ, PositionX, PositionY, PositionZ, Open, Thumb, Index, Middle, Ring, Pinky };
    if (!set.found) {
        for (int offset = Found; offset <= PositionZ; ++offset)
            at(offset) = 0.0f;
        for (int offset = Open; offset <= Pinky; ++offset)
            at(offset) = 1.0f;
        return;
    }
    auto v = [&](int a, int b) {
        const Vec3 qa = q(set, a), qb = q(set, b);
        return V{qb.x - qa.x, qb.y - qa.y, qb.z - qa.z};
    };
    const V up{set.up.x, set.up.y, set.up.z};
    const V normal{set.normal.x, set.normal.y, set.normal.z};
    QMatrix4x4 look;
    look.lookAt(QVector3D(up.x, up.y, up.z), QVector3D(0, 0, 0), QVector3D(0, 0, -1));
    const QVector3D mapped = look.map(QVector3D(normal.x, normal.y, normal.z));
    const float twist = angle2D(mapped.y(), mapped.x());
    const Landmark wrist = raw(set, 0);
    const float scale = handScale(set);

    at(Found) = 1.0f;
    at(AngleX) = (left ? twist : -twist) * kDegrees;
    at(AngleY) = float(double(std::acos(std::clamp(dot(up, V{0, 0, 1}), -1.0f, 1.0f))) - std::numbers::pi / 2) * kDegrees;
    at(AngleZ) = (left ? angle2D(-up.y, up.x) : angle2D(-up.y, -up.x)) * kDegrees;
    at(PositionX) = left ? 2.0f * wrist.x - 1.0f : 1.0f - 2.0f * wrist.x;
    at(PositionY) = 1.0f - 2.0f * wrist.y;
    at(PositionZ) = 1.5f - 0.5f * scale;
    const float index = bend(v(0, 5), v(6, 7));
    const float middle = bend(v(0, 9), v(10, 11));
    const float ring = bend(v(0, 13), v(14, 15));
    const float pinky = bend(v(0, 17), v(18, 19));
    const float open = (index + middle + ring + pinky) * 0.25f;
    at(Open) = open;
    const V r = normalise(normal) + normalise(v(1, 17));
    const float e = signedAngleInPlane(v(1, 2), v(3, 4), r);
    at(Thumb) = float(((0.1 * open + (1.0 - e / std::numbers::pi)) - 0.6) / 0.4);
    at(Index) = index;
    at(Middle) = middle;
    at(Ring) = ring;
    at(Pinky) = pinky;
}

Framework::HandsParameters HandTracker::parameters() const
{
    HandsParameters values;
    fill(values, m_left, true);
    fill(values, m_right, false);
    const bool both = m_left.found && m_right.found;
    values[HandsParameters::HandBothFound] = both ? 1.0f : 0.0f;
    if (both) {
        auto place = [&](const HandSet& set) {
            const Landmark wrist = raw(set, 0);
            return V{1.0f - 2.0f * wrist.x, 1.0f - 2.0f * wrist.y, 1.5f - 0.5f * handScale(set)};
        };
        values[HandsParameters::HandDistance] = length(place(m_left) - place(m_right));
    } else {
        values[HandsParameters::HandDistance] = 1.0f;
    }
    return values;
}

} // namespace Vexalo::Orvena::MediaPipe
