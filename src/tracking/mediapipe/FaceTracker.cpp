#include "tracking/mediapipe/FaceTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QDebug>

#include "landmarks/LandmarkLibrary.h"
#include "tracking/mediapipe/ModelFiles.h"

namespace Vexalo::Orvena::MediaPipe {
namespace {

using Framework::FaceParameters;

// Face-mesh indices the values are computed from.
enum : int {
    NoseTip = 1,
    Forehead = 10,
    Chin = 152,
    UpperSideL = 21,
    UpperSideR = 251,
    JawL = 172,
    JawR = 397,
    EyeOuterL = 33,
    EyeInnerL = 133,
    LidUpperL = 159,
    LidLowerL = 145,
    IrisL = 468,
    BrowL1 = 65,
    BrowL2 = 52,
    EyeOuterR = 263,
    EyeInnerR = 362,
    LidUpperR = 386,
    LidLowerR = 374,
    IrisR = 473,
    BrowR1 = 295,
    BrowR2 = 282,
    LipUpper = 13,
    LipLower = 14,
    MouthInnerL = 78,
    MouthInnerR = 308,
    BelowMouthL = 57,
    BelowMouthR = 287,
    NoseSideL = 48,
    NoseSideR = 278,
};

constexpr float kDegrees = 57.29578f;

struct V {
    float x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float length(V a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float distance(V a, V b) { return length(a - b); }
V mid(V a, V b) { return (a + b) * 0.5f; }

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
    // Clamped, since a vector kept as unit within 1e-5 may have a component just above 1.
    const float theta = std::acos(std::clamp(x, -1.0f, 1.0f));
    return y > 0 ? theta : -theta;
}

// A ratio of landmark distances; a degenerate face (points missing, all at one place) gives
// 0 rather than a value that is not a number.
float ratio(float numerator, float denominator) { return denominator > 0 ? numerator / denominator : 0.0f; }

std::int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FaceTracker::FaceTracker() : m_samplers(std::make_unique<Samplers>()), m_clock(steadyMilliseconds) {}

std::unique_ptr<FaceTracker> FaceTracker::create()
{
    std::unique_ptr<FaceTracker> tracker(new FaceTracker);
    tracker->m_modelPath = modelFilePath(QStringLiteral("face_landmarker_2.task"));
    auto library = platform::landmarks::LandmarkLibrary::load(libraryFilePath());
    if (!library) {
        qCritical().noquote() << "Failed to create FaceMesh:" << QString::fromStdString(library.error());
        return tracker;
    }
    const mp_facemesh_config config{tracker->m_modelPath.c_str(), 1, 0.5f, 0.75f, 1, 1};
    mp_handle handle = 0;
    if ((*library)->facemeshCreate(&config, &handle) != 0) {
        qCritical().noquote() << "Failed to create FaceMesh:" << QString::fromUtf8((*library)->lastError());
        return tracker;
    }
    if ((*library)->lastWarning && *(*library)->lastWarning())
        qWarning().noquote() << "[FaceTracker::create]" << QString::fromUtf8((*library)->lastWarning());
    tracker->m_library = std::move(*library);
    tracker->m_handle = handle;
    return tracker;
}

FaceTracker::~FaceTracker()
{
    if (m_handle)
        m_library->facemeshDestroy(m_handle);
}

void FaceTracker::setClock(std::function<std::int64_t()> milliseconds)
{
    m_clock = milliseconds ? std::move(milliseconds) : std::function<std::int64_t()>(steadyMilliseconds);
}

void FaceTracker::processImage(const QImage& image)
{
    if (!m_frame.pack(image)) {
        process(nullptr, 0, 0);
        return;
    }
    process(m_frame.pixels, m_frame.width, m_frame.height);
}

void FaceTracker::process(const std::uint8_t* rgb, int width, int height)
{
    if (!m_handle) {
        m_found = false;
        return;
    }
    if (width <= 0 || height <= 0 || !rgb)
        return;
    // The head frame and the ratios are measured with y in picture widths like x and z, so a
    // face reads the same on every frame shape.
    m_heightPerWidth = float(height) / float(width);
    const std::int64_t now = m_clock();
    if (m_timerRunning)
        m_frameTime = std::clamp(float(now - m_lastFrameMs) / 1000.0f, 0.001f, 0.5f);
    m_timerRunning = true;
    m_lastFrameMs = now;

    const mp_landmark* landmarks = nullptr;
    std::uint64_t count = 0;
    if (m_library->facemeshProcess(m_handle, rgb, width, height) != 0 ||
        m_library->facemeshGetLandmarks(m_handle, &landmarks, &count) != 0 || count == 0 || !landmarks) {
        m_found = false;
        m_landmarkCount = 0;
        m_landmarks = nullptr;
        return;
    }
    static_assert(sizeof(Landmark) == sizeof(mp_landmark) && alignof(Landmark) == alignof(mp_landmark));
    m_found = true;
    m_landmarks = reinterpret_cast<const Landmark*>(landmarks);
    // A face mesh has 478 points; a larger count is not believed, so nothing reads past them.
    m_landmarkCount = std::min<std::uint64_t>(count, MP_FACE_LANDMARKS);
    measureHead();
    measureFace();
}

Landmark FaceTracker::landmark(std::uint64_t index) const
{
    return index < m_landmarkCount && m_landmarks ? m_landmarks[index] : Landmark{};
}

FaceTracker::Vec3 FaceTracker::point(int index) const
{
    const Landmark l = landmark(std::uint64_t(index));
    return {l.x, l.y * m_heightPerWidth, l.z};
}

void FaceTracker::measureHead()
{
    auto p = [this](int index) {
        const Vec3 v = point(index);
        return V{v.x, v.y, v.z};
    };
    const V outline = (p(Chin) + p(Forehead) + p(JawL) + p(UpperSideL) + p(JawR) + p(UpperSideR)) * (1.0f / 6.0f);
    const V centre = outline * 1.6f - p(NoseTip) * 0.6f;
    const V up = normalise((p(Forehead) - p(Chin)) + (p(UpperSideL) - p(JawL)) + (p(UpperSideR) - p(JawR)));
    const V across = normalise((p(UpperSideL) - p(UpperSideR)) + (p(JawL) - p(JawR)));
    m_centre = {centre.x, centre.y, centre.z};
    m_up = {up.x, up.y, up.z};
    m_across = {across.x, across.y, across.z};
    m_pitch = angle2D(-up.y, up.z);
    m_yaw = angle2D(-across.x, across.z);
    m_roll = angle2D(-up.y, -up.x);
}

void FaceTracker::measureFace()
{
    auto p = [this](int index) {
        const Vec3 v = point(index);
        return V{v.x, v.y, v.z};
    };
    const float eyeWidthL = distance(p(EyeInnerL), p(EyeOuterL));
    const float eyeWidthR = distance(p(EyeInnerR), p(EyeOuterR));
    const float noseWidth = distance(p(NoseSideL), p(NoseSideR));
    Measures& m = m_measures;
    m.browLeft = 2.0f * ratio(distance(mid(p(BrowL1), p(BrowL2)), mid(p(EyeInnerL), p(EyeOuterL))), eyeWidthL);
    m.browRight = 2.0f * ratio(distance(mid(p(BrowR1), p(BrowR2)), mid(p(EyeInnerR), p(EyeOuterR))), eyeWidthR);
    m.eyeLeft = ratio(distance(p(LidUpperL), p(LidLowerL)), eyeWidthL);
    m.eyeRight = ratio(distance(p(LidUpperR), p(LidLowerR)), eyeWidthR);
    m.mouthOpen = 2.0f * ratio(distance(p(LipUpper), p(LipLower)), noseWidth);
    m.spreadPos = ratio(distance(p(MouthInnerL), p(MouthInnerR)), noseWidth);
    m.spreadNeg =
        ratio(std::max(distance(p(BelowMouthR), p(MouthInnerR)), distance(p(BelowMouthL), p(MouthInnerL))), noseWidth);

    Samplers& s = *m_samplers;
    const float pitch = m_pitch, yaw = m_yaw, dt = m_frameTime;
    s.browLeft.add(m.browLeft / 5.0f);
    s.adaptiveBrowLeft.add(m.browLeft, pitch, yaw, dt);
    s.browRight.add(m.browRight / 5.0f);
    s.adaptiveBrowRight.add(m.browRight, pitch, yaw, dt);
    s.blinkLeft.add(m.eyeLeft);
    s.adaptiveBlinkLeft.add(m.eyeLeft, pitch, yaw, dt);
    s.blinkRight.add(m.eyeRight);
    s.adaptiveBlinkRight.add(m.eyeRight, pitch, yaw, dt);
    s.mouthOpen.add(m.mouthOpen);
    s.adaptiveMouthOpen.add(m.mouthOpen, pitch, yaw, dt);
    s.mouthSpreadPos.add(m.spreadPos * 0.5f);
    s.adaptiveMouthSpreadPos.add(m.spreadPos * 0.5f, pitch, yaw, dt);
    s.mouthSpreadNeg.add(m.spreadNeg);
    s.adaptiveMouthSpreadNeg.add(m.spreadNeg, pitch, yaw, dt);
}

float FaceTracker::closure(float raw, bool left) const
{
    const Samplers& s = *m_samplers;
    float open, closed;
    if (m_adaptive) {
        const AdaptiveBlinkCells& cells = left ? s.adaptiveBlinkLeft : s.adaptiveBlinkRight;
        open = cells.levelAt(m_pitch, m_yaw, 0.4f);
        closed = cells.closedLevelAt(m_pitch, m_yaw, 0.2f);
    } else {
        const BlinkSampler& sampler = left ? s.blinkLeft : s.blinkRight;
        open = sampler.openLevel;
        closed = sampler.closedLevel;
    }
    if (closed >= open)
        return 1.0f;
    const float c = 1.0f - (raw - closed) / (open - closed);
    if (c < -0.25f)
        return (c + 0.25f) * 3.0f;
    if (c > 0.25f)
        return (c - 0.25f) / 0.75f;
    return 0.0f;
}

Framework::FaceParameters FaceTracker::parameters()
{
    auto p = [this](int index) {
        const Vec3 v = point(index);
        return V{v.x, v.y, v.z};
    };
    const Samplers& s = *m_samplers;
    const Measures& m = m_measures;
    const bool adaptive = m_adaptive != 0;
    FaceParameters values;
    values[FaceParameters::FaceFound] = m_found ? 1.0f : 0.0f;
    values[FaceParameters::Yaw] = m_yaw * kDegrees;
    values[FaceParameters::Pitch] = m_pitch * kDegrees;
    values[FaceParameters::Roll] = m_roll * kDegrees;
    values[FaceParameters::PositionX] = 0.5f - m_centre.x;
    values[FaceParameters::PositionY] = 0.5f - m_centre.y / m_heightPerWidth;
    const float d = (distance(p(UpperSideL), p(JawL)) + distance(p(UpperSideR), p(JawR))) * 0.5f;
    values[FaceParameters::PositionZ] = d == 0.0f ? -3.0f : -1.0f / d;

    const float browBaseL = adaptive ? s.adaptiveBrowLeft.levelAt(m_pitch, m_yaw, 2.5f) : 5.0f * s.browLeft.mode;
    const float browBaseR = adaptive ? s.adaptiveBrowRight.levelAt(m_pitch, m_yaw, 2.5f) : 5.0f * s.browRight.mode;
    values[FaceParameters::BrowYLeft] = m.browLeft - browBaseL;
    values[FaceParameters::BrowYRight] = m.browRight - browBaseR;
    values[FaceParameters::EyeOpenLeft] = 1.0f - closure(m.eyeLeft, true);
    values[FaceParameters::EyeOpenRight] = 1.0f - closure(m.eyeRight, false);

    const float eyeWidthL = distance(p(EyeOuterL), p(EyeInnerL));
    const float eyeWidthR = distance(p(EyeInnerR), p(EyeOuterR));
    auto gazeOffsetX = [&](int iris, int a, int b) {
        return ratio(p(iris).x - (p(a).x + p(b).x) / 2.0f, distance(p(a), p(b)));
    };
    values[FaceParameters::EyeLookX] =
        -2.0f * (gazeOffsetX(IrisL, EyeOuterL, EyeInnerL) + gazeOffsetX(IrisR, EyeInnerR, EyeOuterR));

    const float rawY = 4.0f * (ratio(p(IrisL).y - (p(EyeInnerL).y + p(EyeOuterL).y) / 2.0f, eyeWidthL) +
                               ratio(p(IrisR).y - (p(EyeInnerR).y + p(EyeOuterR).y) / 2.0f, eyeWidthR));
    const float lids = std::min(ratio(distance(p(LidUpperL), p(LidLowerL)), eyeWidthL),
                                ratio(distance(p(LidUpperR), p(LidLowerR)), eyeWidthR));
    const float x = std::clamp((lids - 0.25f) / (0.45f - 0.25f), 0.0f, 1.0f);
    m_gazeGate = (3.0f - 2.0f * x) * x * x;
    if (m_gazeGate > 0.99f)
        m_heldGazeY = rawY;
    values[FaceParameters::EyeLookY] = -std::lerp(m_heldGazeY, rawY, m_gazeGate);

    const float mouthBase = adaptive ? s.adaptiveMouthOpen.levelAt(m_pitch, m_yaw, 0.5f) : s.mouthOpen.mode;
    values[FaceParameters::MouthOpen] = m.mouthOpen - mouthBase;
    float pos, neg;
    if (adaptive) {
        pos = (m.spreadPos * 0.5f - s.adaptiveMouthSpreadPos.levelAt(m_pitch, m_yaw, 0.5f)) * 2.0f;
        neg = m.spreadNeg - s.adaptiveMouthSpreadNeg.levelAt(m_pitch, m_yaw, 0.5f);
    } else {
        pos = m.spreadPos - 2.0f * s.mouthSpreadPos.mode;
        neg = m.spreadNeg - s.mouthSpreadNeg.mode;
    }
    values[FaceParameters::MouthSpread] = 5.0f * (std::max(pos - 0.03f, 0.0f) - std::max(neg - 0.03f, 0.0f));
    return values;
}

void FaceTracker::resetCalibration()
{
    Samplers& s = *m_samplers;
    s.blinkLeft.reset();
    s.blinkRight.reset();
    s.mouthOpen.reset();
    s.mouthSpreadPos.reset();
    s.mouthSpreadNeg.reset();
    s.browLeft.reset();
    s.browRight.reset();
    s.adaptiveBlinkLeft.reset();
    s.adaptiveBlinkRight.reset();
    s.adaptiveMouthOpen.reset();
    s.adaptiveMouthSpreadPos.reset();
    s.adaptiveMouthSpreadNeg.reset();
    s.adaptiveBrowLeft.reset();
    s.adaptiveBrowRight.reset();
}

FaceTracker::CalibrationLevels FaceTracker::calibrationLevels() const
{
    const Samplers& s = *m_samplers;
    CalibrationLevels levels{};
    std::size_t at = 0;
    for (const BlinkSampler* blink : {&s.blinkLeft, &s.blinkRight}) {
        levels[at++] = blink->openLevel;
        levels[at++] = blink->closedLevel;
    }
    for (const MouthSampler* mouth : {&s.mouthOpen, &s.mouthSpreadPos, &s.mouthSpreadNeg})
        levels[at++] = mouth->mode;
    const auto cells = [&](const auto& adaptive) {
        for (float level : adaptive.level)
            levels[at++] = level;
    };
    cells(s.adaptiveBlinkLeft);
    cells(s.adaptiveBlinkRight);
    cells(s.adaptiveMouthOpen);
    cells(s.adaptiveMouthSpreadPos);
    cells(s.adaptiveMouthSpreadNeg);
    cells(s.adaptiveBrowLeft);
    cells(s.adaptiveBrowRight);
    for (const AdaptiveBlinkCells* blink : {&s.adaptiveBlinkLeft, &s.adaptiveBlinkRight}) {
        for (float level : blink->closedLevel)
            levels[at++] = level;
    }
    return levels;
}

bool FaceTracker::takeCalibrationMoved()
{
    const CalibrationLevels levels = calibrationLevels();
    if (m_levelsStored && levels == m_storedLevels)
        return false;
    m_storedLevels = levels;
    m_levelsStored = true;
    return true;
}

bool FaceTracker::calibrationDue() const
{
    const Samplers& s = *m_samplers;
    auto becameFull = [](const auto& sampler) { return sampler.added && sampler.count >= sampler.limit; };
    auto atStep = [](const auto& cells) { return cells.updated && cells.sampleCount % 200 == 0; };
    return becameFull(s.blinkLeft) || becameFull(s.blinkRight) || becameFull(s.mouthOpen) ||
           becameFull(s.mouthSpreadPos) || becameFull(s.mouthSpreadNeg) || atStep(s.adaptiveBlinkLeft) ||
           atStep(s.adaptiveBlinkRight) || atStep(s.adaptiveMouthOpen) || atStep(s.adaptiveMouthSpreadPos) ||
           atStep(s.adaptiveMouthSpreadNeg) || atStep(s.adaptiveBrowLeft) || atStep(s.adaptiveBrowRight);
}

} // namespace Vexalo::Orvena::MediaPipe
