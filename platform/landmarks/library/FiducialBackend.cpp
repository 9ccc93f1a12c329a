// Finds the coloured dots of the fiducial layout in a frame and fits the layout's head to
// them, so the image path is really exercised: x and y are where the dots are seen, z is the
// depth of each dot in the fitted head (scaled orthographic projection).
#include <cmath>

#include "landmarks/FiducialHead.h"
#include "landmarks/FiducialLayout.h"
#include "landmarks/library/Backend.h"

namespace platform::landmarks::library {
namespace {

constexpr std::size_t kDots = kFiducials.size();
// A channel matches a level of the layout (0, 85, 170, 255) within this much.
constexpr int kChannelTolerance = 30;
// Dots that do not move with the eyes or the mouth; the head is fitted to these.
constexpr int kRigid[] = {1, 10, 21, 251, 172, 397, 33, 133, 263, 362, 48, 278, 65, 52, 295, 282};
constexpr int kMinimumRigid = 6;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 scaled(const Vec3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Solves m * x = b for a symmetric 3 x 3 m; false when it is singular.
bool solve3(const double m[3][3], const Vec3& b, Vec3& x)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::abs(det) < 1e-9)
        return false;
    const double bv[3] = {b.x, b.y, b.z};
    double out[3];
    for (int c = 0; c < 3; ++c) {
        double k[3][3];
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j)
                k[r][j] = j == c ? bv[r] : m[r][j];
        out[c] = (k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
                  k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0])) /
                 det;
    }
    x = {out[0], out[1], out[2]};
    return true;
}

Vec3 restOf(std::size_t slot)
{
    const HeadPoint& p = kFiducials[slot].rest;
    return {p.x, p.y, p.z};
}

constexpr std::size_t slotOf(int index)
{
    for (std::size_t i = 0; i < kDots; ++i) {
        if (kFiducials[i].index == index)
            return i;
    }
    return kDots;
}

int levelOf(int channel) { return (channel * 3 + 127) / 255; }

class FiducialFace final : public FaceBackend {
public:
    FiducialFace()
    {
        m_slotOfCode.fill(-1);
        for (std::size_t i = 0; i < kDots; ++i) {
            const Rgb& c = kFiducials[i].colour;
            m_slotOfCode[std::size_t(levelOf(c.r) * 16 + levelOf(c.g) * 4 + levelOf(c.b))] = std::int8_t(i);
        }
    }

    bool process(const std::uint8_t* rgb, int width, int height, FaceResult& result, std::string&) override
    {
        result.count = 0;
        for (Sums& sums : m_sums)
            sums = {};
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* pixel = rgb + std::size_t(y) * std::size_t(width) * 3;
            for (int x = 0; x < width; ++x, pixel += 3) {
                const int r = pixel[0], g = pixel[1], b = pixel[2];
                if (r < 55 && g < 55 && b < 55)
                    continue;
                const int lr = levelOf(r), lg = levelOf(g), lb = levelOf(b);
                if (std::abs(r - lr * 85) > kChannelTolerance || std::abs(g - lg * 85) > kChannelTolerance ||
                    std::abs(b - lb * 85) > kChannelTolerance)
                    continue;
                const int slot = m_slotOfCode[std::size_t(lr * 16 + lg * 4 + lb)];
                if (slot < 0)
                    continue;
                Sums& sums = m_sums[std::size_t(slot)];
                const double px = x + 0.5, py = y + 0.5;
                sums.n += 1;
                sums.x += px;
                sums.y += py;
                sums.xx += px * px;
                sums.yy += py * py;
            }
        }

        // A dot counts when more than about half of it is seen and its pixels lie together; one
        // mostly hidden behind another is taken as lying under that one.
        const double radius = kDotRadiusAt640 * double(width) / 640.0;
        const double area = 3.14159265358979 * radius * radius;
        const double minimum = std::max(2.0, 0.45 * area);
        std::array<bool, kDots> seen{};
        std::array<Vec3, kDots> image{}; // pixels, y upwards
        for (std::size_t i = 0; i < kDots; ++i) {
            const Sums& s = m_sums[i];
            if (s.n < minimum)
                continue;
            const double mx = s.x / s.n, my = s.y / s.n;
            const double spread = (s.xx / s.n - mx * mx) + (s.yy / s.n - my * my);
            if (spread > 0.5 * area + 2.0)
                continue;
            seen[i] = true;
            image[i] = {mx, -my, 0};
        }

        // The head fitted to the rigid dots by scaled orthographic projection, corrected for
        // perspective in a few rounds (the layout's camera: focal length 0.9 picture widths).
        // Image coordinates are taken from the picture's centre, y upwards.
        const double focal = double(kFocalPerWidth) * width;
        Vec3 meanModel;
        int rigid = 0;
        for (int index : kRigid) {
            const std::size_t i = slotOf(index);
            if (!seen[i])
                continue;
            meanModel = {meanModel.x + restOf(i).x, meanModel.y + restOf(i).y, meanModel.z + restOf(i).z};
            ++rigid;
        }
        if (rigid < kMinimumRigid)
            return true;
        meanModel = scaled(meanModel, 1.0 / rigid);
        double normal[3][3] = {};
        for (int index : kRigid) {
            const std::size_t i = slotOf(index);
            if (!seen[i])
                continue;
            const Vec3 a = minus(restOf(i), meanModel);
            const double av[3] = {a.x, a.y, a.z};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    normal[r][c] += av[r] * av[c];
        }
        const double cx = width / 2.0, cy = height / 2.0;
        Vec3 r1, r2, r3;
        double scale = 0, meanU = 0, meanV = 0;
        for (int round = 0; round < 6; ++round) {
            // Each dot's image position scaled back to the depth of the head's centre.
            auto corrected = [&](std::size_t i) {
                const double e = round == 0 ? 0.0 : scale * dot(r3, minus(restOf(i), meanModel)) / focal;
                return Vec3{(image[i].x - cx) * (1.0 - e), (image[i].y + cy) * (1.0 - e), 0};
            };
            meanU = meanV = 0;
            for (int index : kRigid) {
                const std::size_t i = slotOf(index);
                if (seen[i]) {
                    const Vec3 c = corrected(i);
                    meanU += c.x;
                    meanV += c.y;
                }
            }
            meanU /= rigid;
            meanV /= rigid;
            Vec3 bu, bv;
            for (int index : kRigid) {
                const std::size_t i = slotOf(index);
                if (!seen[i])
                    continue;
                const Vec3 a = minus(restOf(i), meanModel);
                const Vec3 c = corrected(i);
                const double du = c.x - meanU, dv = c.y - meanV;
                bu = {bu.x + a.x * du, bu.y + a.y * du, bu.z + a.z * du};
                bv = {bv.x + a.x * dv, bv.y + a.y * dv, bv.z + a.z * dv};
            }
            Vec3 rowI, rowJ;
            if (!solve3(normal, bu, rowI) || !solve3(normal, bv, rowJ))
                return true;
            const double scaleI = length(rowI), scaleJ = length(rowJ);
            if (scaleI < 1e-6 || scaleJ < 1e-6)
                return true;
            r1 = scaled(rowI, 1.0 / scaleI);
            r2 = scaled(rowJ, 1.0 / scaleJ);
            const double c = dot(r1, r2);
            const Vec3 o1 = minus(r1, scaled(r2, c / 2)), o2 = minus(r2, scaled(r1, c / 2));
            r1 = scaled(o1, 1.0 / length(o1));
            r2 = scaled(o2, 1.0 / length(o2));
            r3 = cross(r1, r2);
            scale = (scaleI + scaleJ) / 2;
        }

        std::array<mp_landmark, kDots> points{};
        std::array<Vec3, kDots> fitted{};
        for (std::size_t i = 0; i < kDots; ++i) {
            const Vec3 a = minus(restOf(i), meanModel);
            const double depth = 1.0 - scale * dot(r3, a) / focal; // relative to the head's centre
            fitted[i] = {cx + (meanU + scale * dot(r1, a)) / depth, -cy + (meanV + scale * dot(r2, a)) / depth,
                         -scale * dot(r3, a)};
        }
        for (std::size_t i = 0; i < kDots; ++i) {
            Vec3 at = image[i];
            if (!seen[i]) {
                // Hidden: under the seen dot nearest to where the fitted head puts it.
                double best = 1e300;
                for (std::size_t k = 0; k < kDots; ++k) {
                    if (!seen[k])
                        continue;
                    const double dx = fitted[k].x - fitted[i].x, dy = fitted[k].y - fitted[i].y;
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        at = image[k];
                    }
                }
            }
            points[i] = {float(at.x / width), float(-at.y / height), float(fitted[i].z / width)};
        }
        fillFaceMesh(points, result.points);
        result.count = MP_FACE_LANDMARKS;
        return true;
    }

private:
    struct Sums {
        double n = 0, x = 0, y = 0, xx = 0, yy = 0;
    };
    std::array<std::int8_t, 64> m_slotOfCode{};
    std::array<Sums, kDots> m_sums{};
};

// The layout has no hands: the fiducial back-end sees none.
class FiducialHands final : public HandsBackend {
public:
    bool process(const std::uint8_t*, int, int, HandsResult& result, std::string&) override
    {
        result.rightCount = result.leftCount = 0;
        return true;
    }
};

} // namespace

FaceBackendResult makeFiducialFace(const Configuration&) { return std::make_unique<FiducialFace>(); }
HandsBackendResult makeFiducialHands(const Configuration&) { return std::make_unique<FiducialHands>(); }

} // namespace platform::landmarks::library
