// The demo character "Nori": a friendly bust with a bob cut, drawn and rigged entirely here.
// Everything is authored in canvas space (model units, y downwards, origin at the canvas
// centre); the moc builder converts it into each deformer's local space.
#include <cmath>

#include "demo-character/CharacterDescription.h"

namespace demo {
namespace {

// Palette.
const Colour kSkin = rgb(0xFFE4D4);
const Colour kSkinShade = rgb(0xF6CDB9);
const Colour kLine = rgb(0x8C5A4C);
const Colour kHair = rgb(0x5E3B33);
const Colour kHairLight = rgb(0x7D5246);
const Colour kHairBack = rgb(0x4A2D27);
const Colour kLash = rgb(0x3A2320);
const Colour kIris = rgb(0x4C92DA);
const Colour kIrisDark = rgb(0x22507F);
const Colour kPupil = rgb(0x1B2740);
const Colour kMouth = rgb(0x9E3A48);
const Colour kTongue = rgb(0xE57C8B);
const Colour kMouthLine = rgb(0x7A2F38);
const Colour kShirt = rgb(0x74A0DC);
const Colour kShirtShade = rgb(0x5B86C4);
const Colour kShirtLine = rgb(0x3F5C8A);
const Colour kCollar = rgb(0xFBFBFD);

// Landmarks.
constexpr Vec2 kHeadCentre{0.0f, -0.22f};
constexpr float kFaceHalfWidth = 0.30f;
constexpr float kFaceTop = 0.31f;     // from the head centre up
constexpr float kFaceBottom = 0.33f;  // from the head centre down to the chin
constexpr float kEyeX = 0.125f;
constexpr float kEyeY = -0.15f;
constexpr float kEyeRx = 0.064f;
constexpr float kEyeRy = 0.062f;
constexpr float kBrowY = -0.262f;
constexpr Vec2 kMouthCentre{0.0f, 0.03f};
constexpr Vec2 kNeckJoint{0.0f, 0.07f};
const Rect kFaceWarpArea{-0.44f, -0.66f, 0.44f, 0.24f};
const Rect kBodyWarpArea{-0.68f, -0.12f, 0.68f, 0.96f};
const Rect kHairFrontArea{-0.40f, -0.63f, 0.40f, -0.16f};

Vec2 faceOutline(float t)
{
    const float a = 2.0f * kPi * t;
    const float sx = std::sin(a);
    const float cy = -std::cos(a);
    if (cy < 0.0f)
        return {kFaceHalfWidth * sx, kHeadCentre.y + kFaceTop * cy};
    // The lower half narrows towards a soft chin.
    const float narrow = 1.0f - 0.30f * cy * cy;
    return {kFaceHalfWidth * sx * narrow, kHeadCentre.y + kFaceBottom * cy};
}

Shape faceShape() { return polygon(sampleCurve(faceOutline, 160)); }

Vec2 quadratic(Vec2 a, Vec2 c, Vec2 b, float t)
{
    return lerp(lerp(a, c, t), lerp(c, b, t), t);
}

// --- Art: each function paints one mesh's region in canvas coordinates. ---

void paintFace(Painter& p)
{
    for (float side : {-1.0f, 1.0f}) {
        const Shape ear = ellipse({side * 0.292f, -0.19f}, 0.042f, 0.062f);
        p.fillOutlined(ear, kLine, 0.006f, kSkin);
        p.fill(ellipse({side * 0.298f, -0.19f}, 0.018f, 0.034f), kSkinShade);
    }
    const Shape face = faceShape();
    p.fillOutlined(face, kLine, 0.006f, [](Vec2 q) {
        // A soft shade along the lower jaw and at the sides.
        const float side = std::abs(q.x) / kFaceHalfWidth;
        const float low = smoothstep(-0.05f, 0.12f, q.y);
        const float k = clamp01(0.55f * smoothstep(0.7f, 1.0f, side) + 0.45f * low);
        return Colour{lerp(kSkin.r, kSkinShade.r, k), lerp(kSkin.g, kSkinShade.g, k),
                      lerp(kSkin.b, kSkinShade.b, k), 1.0f};
    });
}

void paintNeck(Painter& p)
{
    const Shape neck = polygon({{-0.072f, -0.02f}, {0.072f, -0.02f}, {0.082f, 0.34f}, {-0.082f, 0.34f}});
    p.fillOutlined(neck, kLine, 0.005f, kSkin);
}

void paintNeckShadow(Painter& p)
{
    // The chin's shadow on the neck, drawn as a multiplied tint.
    const Shape neck = polygon({{-0.076f, -0.02f}, {0.076f, -0.02f}, {0.08f, 0.2f}, {-0.08f, 0.2f}});
    const Shape band = ellipse({0.0f, 0.075f}, 0.14f, 0.06f);
    p.fillSoft(intersect(neck, band), [](Vec2) { return rgb(0xE9B7A6); }, 0.01f);
}

std::vector<Vec2> bodyOutline()
{
    std::vector<Vec2> right;
    auto add = [&](const std::vector<Vec2>& pts) { right.insert(right.end(), pts.begin(), pts.end()); };
    add(sampleCurve([](float t) { return quadratic({0.09f, 0.27f}, {0.30f, 0.30f}, {0.47f, 0.40f}, t); }, 16));
    add(sampleCurve([](float t) { return quadratic({0.47f, 0.40f}, {0.60f, 0.48f}, {0.63f, 0.95f}, t); }, 16));
    std::vector<Vec2> all(right.rbegin(), right.rend());
    for (Vec2& q : all)
        q.x = -q.x;
    all.insert(all.end(), right.begin(), right.end());
    return all;
}

void paintBody(Painter& p)
{
    const Shape shirt = polygon(bodyOutline());
    p.fillOutlined(shirt, kShirtLine, 0.006f, [](Vec2 q) {
        const float k = smoothstep(0.25f, 0.6f, std::abs(q.x)) * 0.8f;
        return Colour{lerp(kShirt.r, kShirtShade.r, k), lerp(kShirt.g, kShirtShade.g, k),
                      lerp(kShirt.b, kShirtShade.b, k), 1.0f};
    });
    // Skin showing in the round neckline, then the collar around it.
    const Shape neckline = intersect(ellipse({0.0f, 0.25f}, 0.13f, 0.13f), polygon({{-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, 0.5f}, {-0.2f, 0.5f}}));
    p.fill(neckline, kSkin);
    const auto collar = sampleCurve([](float t) {
        const float a = kPi * (0.08f + 0.84f * t);
        return Vec2{0.13f * std::cos(a), 0.25f + 0.13f * std::sin(a)};
    }, 40);
    p.fill(stroke(collar, 0.04f, 0.04f), kShirtLine);
    p.fill(stroke(collar, 0.03f, 0.03f), kCollar);
    // Two soft folds.
    for (float side : {-1.0f, 1.0f}) {
        const auto fold = sampleCurve([side](float t) {
            return quadratic({side * 0.30f, 0.56f}, {side * 0.27f, 0.66f}, {side * 0.31f, 0.78f}, t);
        }, 12);
        p.fill(stroke(fold, 0.008f, 0.002f), kShirtShade);
    }
}

Shape hairBackShape()
{
    const Shape crown = circle({0.0f, -0.24f}, 0.375f);
    const Shape fall = polygon({{-0.37f, -0.24f}, {0.37f, -0.24f}, {0.35f, 0.12f}, {-0.35f, 0.12f}});
    const Shape ends = ellipse({0.0f, 0.12f}, 0.35f, 0.07f);
    return unite(unite(crown, fall), ends);
}

void paintHairBack(Painter& p)
{
    const Shape hair = hairBackShape();
    p.fillOutlined(hair, rgb(0x2E1B17), 0.006f, kHairBack);
}

std::vector<Vec2> bangsOutline()
{
    // Over the crown from the left temple to the right, then back along the fringe.
    std::vector<Vec2> pts = sampleCurve([](float t) {
        const float a = kPi * (1.0f + t);
        return Vec2{0.352f * std::cos(a), -0.235f + 0.37f * std::sin(a)};
    }, 48);
    struct Tip {
        float x, y;
    };
    const Tip tips[] = {{0.30f, -0.19f}, {0.22f, -0.285f}, {0.115f, -0.30f}, {0.01f, -0.31f},
                        {-0.10f, -0.30f}, {-0.205f, -0.285f}, {-0.30f, -0.19f}};
    const float valleyY = -0.385f;
    Vec2 from{0.352f, -0.235f};
    for (size_t i = 0; i < std::size(tips); ++i) {
        const Vec2 tip{tips[i].x, tips[i].y};
        for (int k = 1; k <= 8; ++k)
            pts.push_back(quadratic(from, {from.x, tip.y}, tip, float(k) / 8.0f));
        if (i + 1 < std::size(tips)) {
            const Vec2 valley{(tips[i].x + tips[i + 1].x) * 0.5f, valleyY + 0.02f * std::abs(tips[i].x)};
            for (int k = 1; k <= 8; ++k)
                pts.push_back(quadratic(tip, {valley.x, tip.y}, valley, float(k) / 8.0f));
            from = valley;
        }
    }
    pts.push_back({-0.352f, -0.235f});
    return pts;
}

void paintHairFront(Painter& p)
{
    const Shape bangs = polygon(bangsOutline());
    p.fillOutlined(bangs, rgb(0x2E1B17), 0.006f, [](Vec2 q) {
        const float k = smoothstep(-0.6f, -0.3f, q.y);
        return Colour{lerp(kHairLight.r, kHair.r, k), lerp(kHairLight.g, kHair.g, k),
                      lerp(kHairLight.b, kHair.b, k), 1.0f};
    });
    // A few strand lines.
    for (float x : {-0.2f, -0.06f, 0.08f, 0.2f}) {
        const auto line = sampleCurve([x](float t) {
            return quadratic({x * 0.6f, -0.55f}, {x * 1.05f, -0.45f}, {x, -0.34f}, t);
        }, 10);
        p.fill(stroke(line, 0.006f, 0.002f), rgb(0x4A2D27));
    }
}

void paintHairShine(Painter& p)
{
    // The arcs end short of the mesh's lower edge, so their rounded ends and the soft edge
    // stay inside the mesh.
    for (auto [a0, a1] : {std::pair{1.25f, 1.43f}, std::pair{1.57f, 1.75f}}) {
        const auto arc = sampleCurve([a0, a1](float t) {
            const float a = kPi * lerp(a0, a1, t);
            return Vec2{0.27f * std::cos(a), -0.24f + 0.27f * std::sin(a)};
        }, 16);
        p.fillSoft(stroke(arc, 0.026f, 0.012f), [](Vec2) { return rgb(0xFFD8C8, 0.65f); }, 0.006f);
    }
}

void paintHairSide(Painter& p, float side)
{
    const auto spine = sampleCurve([side](float t) {
        return quadratic({side * 0.318f, -0.32f}, {side * 0.345f, -0.05f}, {side * 0.285f, 0.17f}, t);
    }, 24);
    const Shape lock = stroke(spine, 0.10f, 0.012f);
    p.fillOutlined(lock, rgb(0x2E1B17), 0.006f, kHair);
    const auto strand = sampleCurve([side](float t) {
        return quadratic({side * 0.318f, -0.25f}, {side * 0.335f, -0.05f}, {side * 0.29f, 0.10f}, t);
    }, 12);
    p.fill(stroke(strand, 0.006f, 0.002f), kHairLight);
}

Vec2 eyeCentre(float side) { return {side * kEyeX, kEyeY}; }

void paintEyeWhite(Painter& p, float side)
{
    const Vec2 c = eyeCentre(side);
    p.fill(ellipse(c, kEyeRx, kEyeRy), [c](Vec2 q) {
        // The upper lid casts a light shadow.
        const float k = 1.0f - smoothstep(c.y - kEyeRy, c.y - 0.2f * kEyeRy, q.y);
        return Colour{lerp(1.0f, 0.86f, k), lerp(1.0f, 0.87f, k), lerp(1.0f, 0.95f, k), 1.0f};
    });
}

void paintIris(Painter& p, float side)
{
    const Vec2 c = eyeCentre(side) + Vec2{0.0f, 0.006f};
    const float r = 0.047f;
    p.fill(circle(c, r), kIrisDark);
    p.fill(circle(c, r * 0.86f), [c, r](Vec2 q) {
        const float k = smoothstep(c.y - r, c.y + r, q.y);
        return Colour{lerp(kIrisDark.r, kIris.r, k), lerp(kIrisDark.g, kIris.g, k),
                      lerp(kIrisDark.b, kIris.b, k), 1.0f};
    });
    p.fill(circle(c, 0.021f), kPupil);
}

void paintHighlight(Painter& p, float side)
{
    const Vec2 c = eyeCentre(side);
    p.fillSoft(circle(c + Vec2{side * -0.016f, -0.018f}, 0.014f), [](Vec2) { return rgb(0xFFFFFF, 0.95f); }, 0.004f);
    p.fillSoft(circle(c + Vec2{side * 0.018f, 0.024f}, 0.007f), [](Vec2) { return rgb(0xFFFFFF, 0.8f); }, 0.003f);
}

std::vector<Vec2> lashLine(float side)
{
    const Vec2 c = eyeCentre(side);
    std::vector<Vec2> pts = sampleCurve([c](float t) {
        const float a = kPi * lerp(1.08f, 1.92f, t);
        return Vec2{c.x + (kEyeRx + 0.004f) * std::cos(a), c.y + (kEyeRy + 0.004f) * std::sin(a)};
    }, 28);
    // Order from the inner corner to the outer one, then a small flick outwards.
    if ((side > 0.0f) != (pts.front().x < pts.back().x))
        std::reverse(pts.begin(), pts.end());
    const Vec2 end = pts.back();
    pts.push_back(end + Vec2{side * 0.016f, -0.006f});
    return pts;
}

void paintLash(Painter& p, float side)
{
    p.fill(stroke(lashLine(side), 0.010f, 0.018f), kLash);
}

std::vector<Vec2> browLine(float side)
{
    return sampleCurve([side](float t) {
        return Vec2{side * lerp(0.072f, 0.185f, t), kBrowY - 0.013f * std::sin(kPi * t) + 0.006f * t};
    }, 20);
}

void paintBrow(Painter& p, float side) { p.fill(stroke(browLine(side), 0.018f, 0.010f), kHair); }

void paintNose(Painter& p)
{
    const auto line = sampleCurve([](float t) { return quadratic({0.006f, -0.075f}, {0.016f, -0.055f}, {-0.004f, -0.05f}, t); }, 10);
    p.fill(stroke(line, 0.007f, 0.009f), rgb(0xDDA08A));
}

void paintBlush(Painter& p, float side)
{
    p.fillSoft(ellipse({side * 0.195f, -0.07f}, 0.042f, 0.02f), [](Vec2) { return rgb(0xFF9C9C, 0.75f); }, 0.022f);
}

void paintMouth(Painter& p)
{
    const Vec2 c = kMouthCentre;
    const Shape mouth = ellipse(c, 0.05f, 0.036f);
    p.fillOutlined(mouth, kMouthLine, 0.0045f, kMouth);
    p.fill(intersect(mouth, ellipse(c + Vec2{0.0f, 0.028f}, 0.032f, 0.02f)), kTongue);
    p.fill(intersect(mouth, ellipse(c + Vec2{0.0f, -0.036f}, 0.04f, 0.012f)), rgb(0xFFFFFF));
}

std::vector<Vec2> starPoints(Vec2 c, float r)
{
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2.0f + float(i) * kPi / 5.0f;
        const float rr = (i % 2 == 0) ? r : r * 0.45f;
        pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return pts;
}

constexpr Vec2 kClipCentre{0.235f, -0.44f};

void paintClipStar(Painter& p)
{
    const Shape star = polygon(starPoints(kClipCentre, 0.04f));
    p.fillOutlined(star, rgb(0xB8860B), 0.005f, rgb(0xFFD34E));
}

void paintClipHeart(Painter& p)
{
    const Vec2 c = kClipCentre;
    const Shape heart = unite(unite(circle(c + Vec2{-0.017f, -0.008f}, 0.02f), circle(c + Vec2{0.017f, -0.008f}, 0.02f)),
                              polygon({c + Vec2{-0.036f, -0.0f}, c + Vec2{0.036f, -0.0f}, c + Vec2{0.0f, 0.038f}}));
    p.fillOutlined(heart, rgb(0xB03A5B), 0.005f, rgb(0xFF7FA6));
}

// --- Motion of the deformers and meshes. ---

Vec2 faceTurn(Vec2 q, const Values& v)
{
    const float ax = v("ParamAngleX") / 30.0f;
    const float ay = v("ParamAngleY") / 30.0f;
    const Vec2 f = kFaceWarpArea.fractionOf(q);
    const float cx = std::clamp(2.0f * f.x - 1.0f, -1.0f, 1.0f);
    const float cy = std::clamp(2.0f * f.y - 1.0f, -1.0f, 1.0f);
    const float bulgeX = 1.0f - cx * cx;
    const float bulgeY = 1.0f - cy * cy;
    const float dx = ax * (0.012f + 0.05f * bulgeX * (0.6f + 0.4f * bulgeY));
    const float dy = -ay * (0.010f + 0.04f * bulgeY * (0.6f + 0.4f * bulgeX));
    return q + Vec2{dx, dy};
}

Vec2 bodyLean(Vec2 q, const Values& v)
{
    const float bx = v("ParamBodyAngleX") / 10.0f;
    const float by = v("ParamBodyAngleY") / 10.0f;
    const float breath = v("ParamBreath");
    const Vec2 f = kBodyWarpArea.fractionOf(q);
    const float upper = clamp01(1.0f - f.y);
    const float cx = std::clamp(2.0f * f.x - 1.0f, -1.0f, 1.0f);
    float dx = bx * 0.03f * upper * (1.0f - 0.5f * cx * cx);
    float dy = -by * 0.018f * upper;
    dy -= breath * 0.012f * upper * upper;
    dx += breath * 0.006f * cx * upper;
    return q + Vec2{dx, dy};
}

// Eye lids: the line where the lids meet when the eye closes, relative to the eye's centre.
float lidLine(float relX, float smile)
{
    const float q = std::clamp(relX / kEyeRx, -1.0f, 1.0f);
    const float curve = 1.0f - q * q;
    return 0.25f * kEyeRy + 0.14f * kEyeRy * curve * (1.0f - smile) - 0.32f * kEyeRy * curve * smile;
}

Vec2 eyeLid(Vec2 q, float side, const Values& v)
{
    const std::string s = side > 0.0f ? "L" : "R";
    const float open = v("ParamEye" + s + "Open", 1.0f);
    const float smile = v("ParamEye" + s + "Smile");
    const Vec2 c = eyeCentre(side);
    const Vec2 rel = q - c;
    float y = rel.y;
    if (y > 0.0f)
        y *= 1.0f - 0.6f * smile;
    const float meet = lidLine(rel.x, smile);
    y = meet + (y - meet) * open;
    return {q.x, c.y + y};
}

Vec2 lashFollow(Vec2 q, float side, const Values& v)
{
    const std::string s = side > 0.0f ? "L" : "R";
    const float open = v("ParamEye" + s + "Open", 1.0f);
    const Vec2 c = eyeCentre(side);
    const float u = std::clamp((q.x - c.x) / kEyeRx, -1.0f, 1.0f);
    const Vec2 edge{q.x, c.y - kEyeRy * std::sqrt(std::max(0.0f, 1.0f - u * u))};
    const float offset = q.y - edge.y;
    const Vec2 moved = eyeLid(edge, side, v);
    return {q.x, moved.y + offset * (0.75f + 0.25f * open)};
}

Vec2 eyeLook(Vec2 q, const Values& v, float amount)
{
    return q + Vec2{v("ParamEyeBallX") * 0.024f * amount, -v("ParamEyeBallY") * 0.018f * amount};
}

Vec2 browMove(Vec2 q, float side, const Values& v)
{
    const std::string s = side > 0.0f ? "L" : "R";
    const float up = v("ParamBrow" + s + "Y");
    const float form = v("ParamBrow" + s + "Form");
    const float t = clamp01((std::abs(q.x) - 0.072f) / 0.113f);  // 0 at the inner end
    float dy = -up * 0.03f;
    if (form >= 0.0f)
        dy -= form * (0.012f * std::sin(kPi * t) + 0.004f);  // arched and raised
    else
        dy += -form * (0.02f * (1.0f - t) - 0.006f * t);      // inner ends down
    return q + Vec2{0.0f, dy};
}

Vec2 mouthMove(Vec2 q, const Values& v)
{
    const float open = v("ParamMouthOpenY");
    const float form = v("ParamMouthForm");
    const Vec2 rel = q - kMouthCentre;
    const float sx = form >= 0.0f ? 1.0f + 0.18f * form : 1.0f + 0.32f * form;
    const float sy = lerp(0.14f, 1.0f, open) * (form >= 0.0f ? 1.0f - 0.35f * form : 1.0f - 0.15f * form);
    const float u = std::clamp(rel.x / 0.05f, -1.3f, 1.3f);
    // A slight smile is built in, so the closed neutral mouth reads friendly.
    const float lift = (0.02f * form + 0.008f) * u * u - 0.006f * form * (1.0f - std::min(1.0f, u * u));
    return {kMouthCentre.x + rel.x * sx, kMouthCentre.y + rel.y * sy - lift};
}

Vec2 hairFrontSway(Vec2 q, const Values& v)
{
    const float h = v("ParamHairFront");
    const float down = clamp01((q.y - kHairFrontArea.y0) / kHairFrontArea.height());
    return q + Vec2{h * 0.024f * down * down, -std::abs(h) * 0.004f * down * down};
}

Vec2 hairSideSway(Vec2 q, const Values& v)
{
    const float h = v("ParamHairSide");
    const float down = clamp01((q.y + 0.32f) / 0.49f);
    return q + Vec2{h * 0.05f * std::pow(down, 1.6f), -std::abs(h) * 0.01f * down * down};
}

Vec2 hairBackSway(Vec2 q, const Values& v)
{
    const float turn = v("ParamAngleX") / 30.0f;
    const float h = v("ParamHairBack");
    const float down = clamp01((q.y + 0.3f) / 0.5f);
    return q + Vec2{-turn * 0.02f + h * 0.032f * down * down, 0.0f};
}

const std::vector<float> kUnit = {0.0f, 1.0f};
const std::vector<float> kSigned = {-1.0f, 0.0f, 1.0f};
const std::vector<float> kAngle = {-30.0f, 0.0f, 30.0f};
const std::vector<float> kBodyAngle = {-10.0f, 0.0f, 10.0f};

Rect around(Vec2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }

CharacterDescription build()
{
    CharacterDescription ch;
    ch.name = "Nori";
    ch.canvas = {-0.7f, -0.78f, 0.7f, 0.82f};
    ch.pixelsPerUnit = 1000.0f;
    ch.atlasSize = 2048;
    ch.texelsPerUnit = 900.0f;

    ch.parameterGroups = {
        {"ParamGroupFace", "Face"},   {"ParamGroupEyes", "Eyes"}, {"ParamGroupBrows", "Brows"},
        {"ParamGroupMouth", "Mouth"}, {"ParamGroupBody", "Body"}, {"ParamGroupHair", "Hair"},
    };
    ch.parameters = {
        {"ParamAngleX", "Angle X", "ParamGroupFace", -30, 30, 0},
        {"ParamAngleY", "Angle Y", "ParamGroupFace", -30, 30, 0},
        {"ParamAngleZ", "Angle Z", "ParamGroupFace", -30, 30, 0},
        {"ParamEyeLOpen", "Left eye open", "ParamGroupEyes", 0, 1, 1},
        {"ParamEyeLSmile", "Left eye smile", "ParamGroupEyes", 0, 1, 0},
        {"ParamEyeROpen", "Right eye open", "ParamGroupEyes", 0, 1, 1},
        {"ParamEyeRSmile", "Right eye smile", "ParamGroupEyes", 0, 1, 0},
        {"ParamEyeBallX", "Eyeball X", "ParamGroupEyes", -1, 1, 0},
        {"ParamEyeBallY", "Eyeball Y", "ParamGroupEyes", -1, 1, 0},
        {"ParamBrowLY", "Left brow height", "ParamGroupBrows", -1, 1, 0},
        {"ParamBrowRY", "Right brow height", "ParamGroupBrows", -1, 1, 0},
        {"ParamBrowLForm", "Left brow form", "ParamGroupBrows", -1, 1, 0},
        {"ParamBrowRForm", "Right brow form", "ParamGroupBrows", -1, 1, 0},
        {"ParamMouthForm", "Mouth form", "ParamGroupMouth", -1, 1, 0},
        {"ParamMouthOpenY", "Mouth open", "ParamGroupMouth", 0, 1, 0},
        {"ParamBodyAngleX", "Body angle X", "ParamGroupBody", -10, 10, 0},
        {"ParamBodyAngleY", "Body angle Y", "ParamGroupBody", -10, 10, 0},
        {"ParamBodyAngleZ", "Body angle Z", "ParamGroupBody", -10, 10, 0},
        {"ParamBreath", "Breath", "ParamGroupBody", 0, 1, 0},
        {"ParamHairFront", "Front hair sway", "ParamGroupHair", -1, 1, 0},
        {"ParamHairSide", "Side hair sway", "ParamGroupHair", -1, 1, 0},
        {"ParamHairBack", "Back hair sway", "ParamGroupHair", -1, 1, 0},
    };

    // Parts, back to front. The back hair is a top-level part so that it stays behind the body.
    ch.parts = {
        {"PartHairBack", "Back hair", "", 100},
        {"PartBody", "Body", "", 200},
        {"PartHead", "Head", "", 300},
        {"PartFace", "Face", "PartHead", 100},
        {"PartEyeR", "Right eye", "PartHead", 200},
        {"PartEyeL", "Left eye", "PartHead", 200},
        {"PartBrows", "Brows", "PartHead", 300},
        {"PartHairSide", "Side hair", "PartHead", 400},
        {"PartHairFront", "Front hair", "PartHead", 500, true},
        {"PartHairClipStar", "Star hair clip", "PartHead", 600},
        // The pose shows one clip at a time; without a pose the star shows.
        {"PartHairClipHeart", "Heart hair clip", "PartHead", 600, false, false},
        {"PartHitAreas", "Hit areas", "", 900},
    };

    DeformerDesc bodyRotation;
    bodyRotation.kind = DeformerKind::Rotation;
    bodyRotation.id = "RotationBody";
    bodyRotation.name = "Body lean";
    bodyRotation.part = "PartBody";
    bodyRotation.bindings = {{"ParamBodyAngleZ", kBodyAngle}};
    bodyRotation.origin = {0.0f, 0.90f};
    bodyRotation.angle = [](const Values& v) { return -0.6f * v("ParamBodyAngleZ"); };

    DeformerDesc bodyWarp;
    bodyWarp.id = "WarpBody";
    bodyWarp.name = "Body turn and breath";
    bodyWarp.part = "PartBody";
    bodyWarp.parent = "RotationBody";
    bodyWarp.bindings = {{"ParamBodyAngleX", kBodyAngle}, {"ParamBodyAngleY", kBodyAngle}, {"ParamBreath", kUnit}};
    bodyWarp.area = kBodyWarpArea;
    bodyWarp.columns = 4;
    bodyWarp.rows = 4;
    bodyWarp.displace = bodyLean;

    DeformerDesc headRotation;
    headRotation.kind = DeformerKind::Rotation;
    headRotation.id = "RotationHead";
    headRotation.name = "Head tilt";
    headRotation.part = "PartHead";
    headRotation.parent = "WarpBody";
    headRotation.bindings = {{"ParamAngleZ", kAngle}};
    headRotation.origin = kNeckJoint;
    headRotation.angle = [](const Values& v) { return -0.5f * v("ParamAngleZ"); };

    DeformerDesc faceWarp;
    faceWarp.id = "WarpFace";
    faceWarp.name = "Face turn";
    faceWarp.part = "PartHead";
    faceWarp.parent = "RotationHead";
    faceWarp.bindings = {{"ParamAngleX", kAngle}, {"ParamAngleY", kAngle}};
    faceWarp.area = kFaceWarpArea;
    faceWarp.columns = 5;
    faceWarp.rows = 5;
    faceWarp.displace = faceTurn;

    ch.deformers = {bodyRotation, bodyWarp, headRotation, faceWarp};

    auto mesh = [&](std::string id, std::string name, std::string part, std::string parent, Rect area,
                    int columns, int rows, float drawOrder, std::function<void(Painter&)> art) -> MeshDesc& {
        MeshDesc m;
        m.id = std::move(id);
        m.name = std::move(name);
        m.part = std::move(part);
        m.parent = std::move(parent);
        m.area = area;
        m.columns = columns;
        m.rows = rows;
        m.drawOrder = drawOrder;
        m.art = std::move(art);
        ch.meshes.push_back(std::move(m));
        return ch.meshes.back();
    };

    {
        MeshDesc& m = mesh("HairBack", "Back hair", "PartHairBack", "RotationHead", {-0.39f, -0.63f, 0.39f, 0.2f}, 6, 8, 500, paintHairBack);
        m.bindings = {{"ParamAngleX", kAngle}, {"ParamHairBack", kSigned}};
        m.shape = [](Vec2 q, Vec2, const Values& v) { return hairBackSway(q, v); };
    }
    mesh("Neck", "Neck", "PartBody", "WarpBody", {-0.095f, -0.03f, 0.095f, 0.35f}, 2, 4, 400, paintNeck);
    mesh("NeckShadow", "Neck shadow", "PartBody", "WarpBody", {-0.09f, -0.03f, 0.09f, 0.2f}, 2, 2, 450, paintNeckShadow).blend =
        ColourBlend::Multiply;
    mesh("Body", "Shirt", "PartBody", "WarpBody", {-0.645f, 0.255f, 0.645f, 0.95f}, 8, 4, 500, paintBody).userData =
        "Shirt: the body area that reacts to taps";

    mesh("Face", "Face", "PartFace", "WarpFace", {-0.345f, -0.54f, 0.345f, 0.12f}, 6, 6, 500, paintFace);
    for (float side : {1.0f, -1.0f}) {
        const std::string s = side > 0.0f ? "L" : "R";
        const std::string word = side > 0.0f ? "Left" : "Right";
        mesh("Blush" + s, word + " blush", "PartFace", "WarpFace", around({side * 0.195f, -0.07f}, 0.075f, 0.05f), 2, 2, 510,
             [side](Painter& p) { paintBlush(p, side); })
            .blend = ColourBlend::MultiplyCompatible;
    }
    mesh("Nose", "Nose", "PartFace", "WarpFace", {-0.02f, -0.085f, 0.03f, -0.04f}, 1, 1, 520, paintNose);
    {
        MeshDesc& m = mesh("Mouth", "Mouth", "PartFace", "WarpFace", around(kMouthCentre, 0.06f, 0.047f), 8, 6, 530, paintMouth);
        m.bindings = {{"ParamMouthOpenY", kUnit}, {"ParamMouthForm", kSigned}};
        m.shape = [](Vec2 q, Vec2, const Values& v) { return mouthMove(q, v); };
        m.userData = "Lip sync target";
    }

    for (float side : {1.0f, -1.0f}) {
        const std::string s = side > 0.0f ? "L" : "R";
        const std::string word = side > 0.0f ? "Left" : "Right";
        const std::string part = "PartEye" + s;
        const Vec2 c = eyeCentre(side);
        const std::vector<Binding> lids = {{"ParamEye" + s + "Open", kUnit}, {"ParamEye" + s + "Smile", kUnit}};
        const std::vector<Binding> look = {{"ParamEyeBallX", kSigned}, {"ParamEyeBallY", kSigned}};
        {
            MeshDesc& m = mesh("EyeWhite" + s, word + " eye white", part, "WarpFace", around(c, kEyeRx + 0.006f, kEyeRy + 0.006f), 6, 6, 500,
                               [side](Painter& p) { paintEyeWhite(p, side); });
            m.bindings = lids;
            m.shape = [side](Vec2 q, Vec2, const Values& v) { return eyeLid(q, side, v); };
        }
        {
            MeshDesc& m = mesh("Iris" + s, word + " iris", part, "WarpFace", around(c + Vec2{0.0f, 0.006f}, 0.05f, 0.05f), 4, 4, 510,
                               [side](Painter& p) { paintIris(p, side); });
            m.bindings = look;
            m.shape = [](Vec2 q, Vec2, const Values& v) { return eyeLook(q, v, 1.0f); };
            m.masks = {"EyeWhite" + s};
        }
        {
            MeshDesc& m = mesh("Highlight" + s, word + " eye highlight", part, "WarpFace", around(c, 0.04f, 0.045f), 2, 2, 520,
                               [side](Painter& p) { paintHighlight(p, side); });
            m.bindings = look;
            m.shape = [](Vec2 q, Vec2, const Values& v) { return eyeLook(q, v, 0.6f); };
            m.masks = {"EyeWhite" + s};
            m.blend = side > 0.0f ? ColourBlend::AddCompatible : ColourBlend::Add;
        }
        {
            MeshDesc& m = mesh("Lash" + s, word + " upper lash", part, "WarpFace", {c.x - 0.095f, c.y - 0.085f, c.x + 0.095f, c.y - 0.0f}, 6, 3, 530,
                               [side](Painter& p) { paintLash(p, side); });
            m.bindings = lids;
            m.shape = [side](Vec2 q, Vec2, const Values& v) { return lashFollow(q, side, v); };
        }
        {
            MeshDesc& m = mesh("Brow" + s, word + " brow", "PartBrows", "WarpFace", around({side * 0.1285f, kBrowY}, 0.075f, 0.035f), 6, 2, 500,
                               [side](Painter& p) { paintBrow(p, side); });
            m.bindings = {{"ParamBrow" + s + "Y", kSigned}, {"ParamBrow" + s + "Form", kSigned}};
            m.shape = [side](Vec2 q, Vec2, const Values& v) { return browMove(q, side, v); };
        }
    }

    for (float side : {1.0f, -1.0f}) {
        const std::string s = side > 0.0f ? "L" : "R";
        const std::string word = side > 0.0f ? "Left" : "Right";
        const Rect area = side > 0.0f ? Rect{0.2f, -0.36f, 0.42f, 0.2f} : Rect{-0.42f, -0.36f, -0.2f, 0.2f};
        MeshDesc& m = mesh("HairSide" + s, word + " side lock", "PartHairSide", "WarpFace", area, 3, 8, 500,
                           [side](Painter& p) { paintHairSide(p, side); });
        m.bindings = {{"ParamHairSide", kSigned}};
        m.shape = [](Vec2 q, Vec2, const Values& v) { return hairSideSway(q, v); };
    }
    {
        MeshDesc& m = mesh("HairFront", "Fringe", "PartHairFront", "WarpFace", kHairFrontArea, 8, 5, 500, paintHairFront);
        m.bindings = {{"ParamHairFront", kSigned}};
        m.shape = [](Vec2 q, Vec2, const Values& v) { return hairFrontSway(q, v); };
    }
    {
        MeshDesc& m = mesh("HairShine", "Hair shine", "PartHairFront", "WarpFace", {-0.3f, -0.56f, 0.3f, -0.4f}, 6, 2, 510, paintHairShine);
        m.bindings = {{"ParamHairFront", kSigned}};
        m.shape = [](Vec2 q, Vec2, const Values& v) { return hairFrontSway(q, v); };
        m.blend = ColourBlend::Screen;
    }
    mesh("ClipStar", "Star hair clip", "PartHairClipStar", "WarpFace", around(kClipCentre, 0.05f, 0.05f), 1, 1, 500, paintClipStar);
    mesh("ClipHeart", "Heart hair clip", "PartHairClipHeart", "WarpFace", around(kClipCentre, 0.05f, 0.05f), 1, 1, 500, paintClipHeart);

    // Invisible meshes that the program hit-tests against.
    const auto invisible = [](const Values&) { return 0.0f; };
    mesh("HitAreaHead", "Head hit area", "PartHitAreas", "WarpFace", {-0.32f, -0.56f, 0.32f, 0.12f}, 1, 1, 500, {}).opacity = invisible;
    mesh("HitAreaBody", "Body hit area", "PartHitAreas", "WarpBody", {-0.55f, 0.3f, 0.55f, 0.8f}, 1, 1, 500, {}).opacity = invisible;
    ch.hitAreas = {{"HitAreaHead", "Head"}, {"HitAreaBody", "Body"}};

    ch.poseGroups = {{"PartHairClipStar", "PartHairClipHeart"}};
    ch.combinedParameters = {{"ParamAngleX", "ParamAngleY"}, {"ParamEyeBallX", "ParamEyeBallY"}};
    ch.eyeBlink = {"ParamEyeLOpen", "ParamEyeROpen"};
    ch.lipSync = {"ParamMouthOpenY"};

    ch.expressions = {
        {"Smile",
         {{"ParamEyeLSmile", "Add", 1.0f},
          {"ParamEyeRSmile", "Add", 1.0f},
          {"ParamMouthForm", "Add", 1.0f},
          {"ParamMouthOpenY", "Add", 0.25f},
          {"ParamBrowLForm", "Add", 0.6f},
          {"ParamBrowRForm", "Add", 0.6f}}},
        {"Surprised",
         {{"ParamBrowLY", "Add", 0.9f},
          {"ParamBrowRY", "Add", 0.9f},
          {"ParamMouthOpenY", "Add", 0.75f},
          {"ParamMouthForm", "Add", -0.8f}}},
        {"Angry",
         {{"ParamBrowLForm", "Overwrite", -1.0f},
          {"ParamBrowRForm", "Overwrite", -1.0f},
          {"ParamBrowLY", "Add", -0.4f},
          {"ParamBrowRY", "Add", -0.4f},
          {"ParamMouthForm", "Add", -0.7f},
          {"ParamEyeLOpen", "Multiply", 0.8f},
          {"ParamEyeROpen", "Multiply", 0.8f}}},
    };

    ch.motions = {
        {"Idle", "Idle", 6.0f, true, 1.0f, 1.0f,
         {{"Parameter", "ParamAngleX", {{0, 0}, {1.5f, 7}, {3.5f, -5}, {6, 0}}},
          {"Parameter", "ParamAngleY", {{0, 0}, {2, -4}, {4, 3}, {6, 0}}},
          {"Parameter", "ParamAngleZ", {{0, 0}, {2.5f, 5}, {4.5f, -3}, {6, 0}}},
          {"Parameter", "ParamBodyAngleX", {{0, 0}, {2, 3}, {4.5f, -2}, {6, 0}}},
          {"Parameter", "ParamEyeBallX", {{0, 0}, {1.8f, 0}, {2.1f, 0.5f}, {3.0f, 0.5f}, {3.3f, -0.4f}, {4.2f, -0.4f}, {4.6f, 0}, {6, 0}}},
          {"Parameter", "ParamEyeBallY", {{0, 0}, {2.1f, 0.2f}, {3.3f, -0.1f}, {4.6f, 0}, {6, 0}}}},
         {}},
        {"Tap", "Nod", 1.6f, false, 0.3f, 0.4f,
         {{"Parameter", "ParamAngleY", {{0, 0}, {0.35f, -14}, {0.7f, 8}, {1.05f, -6}, {1.6f, 0}}},
          {"Parameter", "ParamEyeLSmile", {{0, 0}, {0.4f, 1}, {1.2f, 1}, {1.6f, 0}}},
          {"Parameter", "ParamEyeRSmile", {{0, 0}, {0.4f, 1}, {1.2f, 1}, {1.6f, 0}}},
          {"Parameter", "ParamMouthForm", {{0, 0}, {0.4f, 1}, {1.2f, 1}, {1.6f, 0}}}},
         {{0.35f, "nod"}}},
        {"Tap", "ShakeHead", 1.8f, false, 0.3f, 0.4f,
         {{"Parameter", "ParamAngleX", {{0, 0}, {0.3f, 18}, {0.7f, -18}, {1.1f, 12}, {1.4f, -6}, {1.8f, 0}}},
          {"Parameter", "ParamBrowLForm", {{0, 0}, {0.3f, -0.6f}, {1.4f, -0.6f}, {1.8f, 0}}},
          {"Parameter", "ParamBrowRForm", {{0, 0}, {0.3f, -0.6f}, {1.4f, -0.6f}, {1.8f, 0}}},
          {"Parameter", "ParamMouthForm", {{0, 0}, {0.3f, -0.5f}, {1.4f, -0.5f}, {1.8f, 0}}}},
         {}},
        {"Tap", "SwapHairClip", 1.0f, false, 0.2f, 0.2f,
         {{"Parameter", "ParamAngleZ", {{0, 0}, {0.4f, -8}, {1.0f, 0}}},
          {"PartOpacity", "PartHairClipStar", {{0, 1}, {0.5f, 0}, {1.0f, 0}}, true},
          {"PartOpacity", "PartHairClipHeart", {{0, 0}, {0.5f, 1}, {1.0f, 1}}, true}},
         {{0.5f, "clip swapped"}}},
    };

    const std::vector<PhysicsInputDesc> headInputs = {
        {"ParamAngleX", 60, "X"}, {"ParamAngleZ", 60, "Angle"}, {"ParamBodyAngleX", 40, "X"}, {"ParamBodyAngleZ", 40, "Angle"}};
    ch.physics = {
        {"PhysicsHairFront", "Front hair", headInputs, "ParamHairFront", 1.8f, 8.0f},
        {"PhysicsHairSide", "Side hair", headInputs, "ParamHairSide", 2.4f, 12.0f},
        {"PhysicsHairBack", "Back hair", headInputs, "ParamHairBack", 1.6f, 14.0f},
    };
    ch.motionSync = {{"ParamMouthOpenY", "ParamMouthForm"},
                     {{"Silence", {0.0f, 0.0f}},
                      {"A", {1.0f, 0.0f}},
                      {"I", {0.35f, 1.0f}},
                      {"U", {0.35f, -1.0f}},
                      {"E", {0.6f, 0.6f}},
                      {"O", {0.8f, -0.7f}}}};
    return ch;
}

}  // namespace

const CharacterDescription& demoCharacter()
{
    static const CharacterDescription character = build();
    return character;
}

}  // namespace demo
