// Draws the program's own pictures that are compiled into its resources:
//   viza-images idle <out.png>   the virtual camera's idle picture, 1920 x 1920, whose middle
//                                band (rows 420 to 1499) the device shows while no window sends
//   viza-images effects <folder> the effects' pictures: 64 x 64 icons (white shapes the lists
//                                recolour, as PNG or SVG), snow2.png, the particle painter's
//                                soft flake, the snow's three 300 x 300 flakes, and noise.png,
//                                the 1000 x 1000 grey noise texture, the dappled light's four
//                                1920 x 1080 shadow pictures and the window rain's drops
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

QImage drawIdle()
{
    QImage image(1920, 1920, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 1920);
    sky.setColorAt(0.0, QColor(0x2b, 0x1d, 0x4a));
    sky.setColorAt(0.5, QColor(0x4a, 0x2f, 0x7a));
    sky.setColorAt(1.0, QColor(0x1c, 0x14, 0x33));
    painter.fillRect(image.rect(), sky);

    // Soft lights in the background.
    const struct
    {
        int x, y, r;
        QColor colour;
    } glows[] = {
        {360, 700, 420, QColor(0xff, 0x8f, 0xc7, 90)},
        {1560, 1250, 480, QColor(0x7f, 0xd6, 0xff, 80)},
        {980, 520, 300, QColor(0xff, 0xe0, 0x8a, 60)},
    };
    for (const auto& glow : glows) {
        QRadialGradient light(glow.x, glow.y, glow.r);
        light.setColorAt(0.0, glow.colour);
        light.setColorAt(1.0, QColor(glow.colour.red(), glow.colour.green(), glow.colour.blue(), 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(QPoint(glow.x, glow.y), glow.r, glow.r);
    }

    // A camera in the middle, resting: body, lens and a closed shutter line.
    const QRectF body(660, 780, 600, 380);
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 14));
    painter.drawRoundedRect(body, 60, 60);
    QPainterPath finder;
    finder.addRoundedRect(QRectF(780, 720, 160, 70), 20, 20);
    painter.drawPath(finder);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPointF(960, 970), 130, 130);
    painter.setPen(QPen(QColor(255, 255, 255, 230), 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(880, 970), QPointF(1040, 970));

    // Three resting dots below it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(900 + i * 60, 1260), 14, 14);
    painter.end();
    return image;
}

// A 64 x 64 white picture whose alpha at each pixel centre the function gives (0..1).
QImage drawCoverage(const std::function<double(double x, double y)>& alpha)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int a = int(std::lround(std::clamp(alpha(x + 0.5, y + 0.5), 0.0, 1.0) * 255));
            image.setPixel(x, y, qRgba(255, 255, 255, a));
        }
    }
    return image;
}

// A white square picture of the size whose alpha the function gives over -1..1 on both axes.
QImage drawSquare(int size, const std::function<double(double x, double y)>& alpha)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double a = alpha((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1);
            image.setPixel(x, y, qRgba(255, 255, 255, int(std::lround(std::clamp(a, 0.0, 1.0) * 255))));
        }
    }
    return image;
}

// A six-armed flake: thin arms with side branches, fading at their tips, and a soft glow.
double flakeArms(double x, double y, double branches)
{
    const double r = std::hypot(x, y);
    const double a = std::atan2(y, x);
    const double sector = M_PI / 3;
    const double local = std::fmod(a + 2 * M_PI + sector / 2, sector) - sector / 2;
    const double along = r * std::cos(local), across = std::abs(r * std::sin(local));
    double arm = std::clamp(1 - across / 0.035, 0.0, 1.0) * (along < 0.92 ? 1.0 : 0.0);
    for (int i = 1; i <= 2; ++i) {
        const double at = 0.35 * i * branches;
        const double bx = along - at, by = across;
        const double d = std::abs(bx * std::sin(M_PI / 3) - by * std::cos(M_PI / 3));
        if (bx > 0 && by < 0.25)
            arm = std::max(arm, std::clamp(1 - d / 0.03, 0.0, 1.0));
    }
    const double glow = 0.35 * std::max(0.0, 1 - r / 0.45);
    return std::max(arm * (1 - 0.4 * r), glow) * (r < 1 ? 1.0 : 0.0);
}

// Coverage of the 64 x 64 square with rounded corners of the radius.
double roundedSquare(double x, double y, double radius)
{
    const double qx = std::max(std::abs(x - 32) - (32 - radius), 0.0);
    const double qy = std::max(std::abs(y - 32) - (32 - radius), 0.0);
    return std::clamp(0.5 - (std::hypot(qx, qy) - radius), 0.0, 1.0);
}

// The built-in texture: grey value noise over several sizes, opaque, the same at every build.
QImage drawNoise()
{
    constexpr int size = 1000;
    std::vector<double> total(size_t(size) * size, 0.0);
    std::uint32_t state = 0x2545f491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xffffff) / double(0xffffff);
    };
    double weight = 0.5;
    for (const int cell : {64, 16, 4, 1}) {
        const int n = size / cell + 2;
        std::vector<double> lattice(size_t(n) * n);
        for (double& v : lattice)
            v = next();
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double fx = double(x) / cell, fy = double(y) / cell;
                const int ix = int(fx), iy = int(fy);
                const double tx = fx - ix, ty = fy - iy;
                auto at = [&](int i, int j) { return lattice[size_t(j) * n + i]; };
                const double top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
                const double bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
                total[size_t(y) * size + x] += weight * (top * (1 - ty) + bottom * ty);
            }
        }
        weight /= 2;
    }
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int v = int(std::lround(std::clamp(total[size_t(y) * size + x] / 0.9375, 0.0, 1.0) * 255));
            image.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return image;
}

// Three slanted streaks in a 64 x 64 box.
double rainStreaks(double x, double y)
{
    double best = 0;
    for (const double cx : {16.0, 32.0, 48.0}) {
        const double dx = x - cx - (y - 32) * 0.25, dy = y - 32 + (cx - 32) * 0.4;
        const double streak = std::clamp(1 - std::abs(dx) / 2.5, 0.0, 1.0) * std::clamp(1 - std::abs(dy) / 22, 0.0, 1.0);
        best = std::max(best, streak);
    }
    return best;
}

// A drop of radius 1: dense in the middle, thinning towards a soft rim, so its picture carries
// the drop's slope.
double dropDome(double r)
{
    if (r >= 1)
        return 0;
    return std::clamp((1 - r) / 0.06, 0.0, 1.0) * (0.55 + 0.45 * std::sqrt(1 - r * r));
}

// The dappled light's shadow pictures: what stands between the light and the picture, black
// where it casts shadow, clear where the light passes.
enum class ShadowKind { TreeCoarse, TreeFine, Diagonal1, Diagonal2 };

const char* shadowPictureName(ShadowKind kind)
{
    switch (kind) {
    case ShadowKind::TreeCoarse: return "shadow_tree_coarse.png";
    case ShadowKind::TreeFine: return "shadow_tree_fine.png";
    case ShadowKind::Diagonal1: return "shadow_diagonal_1.png";
    case ShadowKind::Diagonal2: return "shadow_diagonal_2.png";
    }
    return "";
}

QImage drawShadow(ShadowKind kind)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    std::uint32_t state = kind == ShadowKind::TreeCoarse ? 0x9e3779b9u : 0x85ebca6bu;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xffffff) / double(0xffffff);
    };
    if (kind == ShadowKind::Diagonal1 || kind == ShadowKind::Diagonal2) {
        // A window frame's broad bars, or the narrow slats of a blind.
        const bool blind = kind == ShadowKind::Diagonal2;
        const double width = blind ? 46 : 150, period = blind ? 110 : 420, angle = blind ? -35 : 28;
        painter.translate(960, 540);
        painter.rotate(angle);
        painter.setBrush(QColor(0, 0, 0, blind ? 235 : 255));
        for (double x = -1400; x < 1400; x += period)
            painter.drawRect(QRectF(x, -1400, width, 2800));
        if (!blind) {
            // The frame's cross bar.
            painter.drawRect(QRectF(-1400, -60, 2800, 90));
        }
        painter.end();
        return image;
    }
    // Leaves in clusters hanging from a few branches; the coarse tree has fewer, larger leaves.
    const bool coarse = kind == ShadowKind::TreeCoarse;
    const int clusters = coarse ? 26 : 70;
    const int leavesPerCluster = coarse ? 60 : 90;
    const double spread = coarse ? 170 : 110, leafSize = coarse ? 46 : 20;
    painter.setBrush(Qt::black);
    for (int c = 0; c < clusters; ++c) {
        // Denser towards the top and the sides, leaving light in the middle.
        const double cx = next() * 1920;
        const double cy = std::pow(next(), 1.6) * 1080;
        QPainterPath branch;
        branch.moveTo(cx, cy);
        branch.quadTo(cx + (next() - 0.5) * 400, cy - 200, cx + (next() - 0.5) * 600, -40);
        painter.strokePath(branch, QPen(Qt::black, coarse ? 14 : 7, Qt::SolidLine, Qt::RoundCap));
        for (int l = 0; l < leavesPerCluster; ++l) {
            const double angle = next() * 2 * M_PI, distance = std::sqrt(next()) * spread;
            const double size = leafSize * (0.5 + next());
            painter.save();
            painter.translate(cx + std::cos(angle) * distance, cy + std::sin(angle) * distance);
            painter.rotate(next() * 180);
            painter.drawEllipse(QPointF(0, 0), size, size * 0.45);
            painter.restore();
        }
    }
    painter.end();
    return image;
}

// The vector icons: simple white shapes in a 64 x 64 box.
const struct
{
    const char* name;
    QByteArray body;
} vectorIcons[] = {
    // A camera body with its viewfinder.
    {"video-solid.svg",
     "<rect x=\"4\" y=\"16\" width=\"38\" height=\"32\" rx=\"6\"/><path d=\"M44 28 L60 18 V46 L44 36 Z\"/>"},
    // Two people, one behind the other.
    {"user-group-solid.svg", "<circle cx=\"24\" cy=\"20\" r=\"10\"/><path d=\"M6 54 C6 38 42 38 42 54 Z\"/>"
                             "<circle cx=\"44\" cy=\"22\" r=\"8\" opacity=\"0.6\"/>"
                             "<path d=\"M40 36 C52 34 60 42 60 52 H46 Z\" opacity=\"0.6\"/>"},
    // One person in outline.
    {"user-regular.svg", "<circle cx=\"32\" cy=\"20\" r=\"11\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"5\"/>"
                         "<path d=\"M10 58 C10 38 54 38 54 58\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"5\"/>"},
    // A speech balloon.
    {"comic.svg",
     "<path d=\"M32 6 C50 6 60 16 60 28 C60 40 50 48 32 48 C28 48 24 47 21 46 L8 58 L12 42 C7 38 4 33 4 28 "
     "C4 16 14 6 32 6 Z\"/>"},
    // A light bulb.
    {"lightbulb-solid.svg",
     "<path d=\"M32 4 C19 4 12 13 12 24 C12 33 20 38 22 46 H42 C44 38 52 33 52 24 C52 13 45 4 32 4 Z\"/>"
     "<rect x=\"22\" y=\"50\" width=\"20\" height=\"5\" rx=\"2\"/>"
     "<rect x=\"25\" y=\"57\" width=\"14\" height=\"5\" rx=\"2\"/>"},
    // A person with rays of light falling on them from behind.
    {"person-rays-solid.svg",
     "<circle cx=\"32\" cy=\"22\" r=\"9\"/><path d=\"M16 60 C16 38 48 38 48 60 Z\"/>"
     "<path d=\"M4 6 L14 16 M60 6 L50 16 M2 30 H10 M62 30 H54\" stroke=\"#ffffff\" stroke-width=\"4\" "
     "stroke-linecap=\"round\"/>"},
    // A sun: a disc with eight rays.
    {"sun-solid.svg",
     "<circle cx=\"32\" cy=\"32\" r=\"13\"/><path d=\"M32 2 V12 M32 52 V62 M2 32 H12 M52 32 H62 M11 11 L18 18 "
     "M46 46 L53 53 M53 11 L46 18 M18 46 L11 53\" stroke=\"#ffffff\" stroke-width=\"5\" stroke-linecap=\"round\"/>"},
    // A snow crystal: three crossing bars with short side strokes.
    {"snowflake-solid.svg",
     "<g stroke=\"#ffffff\" stroke-width=\"5\" stroke-linecap=\"round\" fill=\"none\">"
     "<path d=\"M32 4 V60 M8 18 L56 46 M8 46 L56 18\"/>"
     "<path d=\"M24 8 L32 16 L40 8 M24 56 L32 48 L40 56\"/></g>"},
    // A single drop of water.
    {"droplet-solid.svg", "<path d=\"M32 4 C26 14 12 30 12 42 C12 53 21 60 32 60 C43 60 52 53 52 42 C52 30 38 14 32 4 Z\"/>"},
    // A cloud of specks of dust.
    {"disease-solid.svg",
     "<circle cx=\"32\" cy=\"32\" r=\"12\"/><circle cx=\"12\" cy=\"14\" r=\"5\"/><circle cx=\"52\" cy=\"12\" r=\"4\"/>"
     "<circle cx=\"54\" cy=\"46\" r=\"6\"/><circle cx=\"14\" cy=\"50\" r=\"4\"/><circle cx=\"32\" cy=\"58\" r=\"3\"/>"},
    // A round arrow turning to the left: reload.
    {"rotate-left-solid.svg",
     "<path d=\"M32 10 A22 22 0 1 1 10 32\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"7\"/>"
     "<path d=\"M32 0 L32 22 L18 11 Z\"/>"},
    // A game pad.
    {"gamepad-solid.svg",
     "<path d=\"M16 16 H48 C56 16 62 28 62 40 C62 50 54 52 48 44 L44 40 H20 L16 44 C10 52 2 50 2 40 "
     "C2 28 8 16 16 16 Z\"/>"},
};

bool drawEffectPictures(const QString& folder)
{
    const struct
    {
        const char* name;
        std::function<double(double, double)> alpha;
    } pictures[] = {
        // Fading from opaque at the top to faint at the bottom.
        {"gradation.png", [](double x, double y) { return roundedSquare(x, y, 10) * (1 - 0.78 * (y - 0.5) / 63); }},
        // Three bands of falling strength, as three tones.
        {"tint-tritone.png",
         [](double x, double y) { return roundedSquare(x, y, 10) * (1.0 - std::min(2, int(x) * 3 / 64) / 3.0); }},
        // A 4 x 4 board of cells, alternate ones faint.
        {"mosaic.png",
         [](double x, double y) {
             return roundedSquare(x, y, 6) * ((int(x) / 16 + int(y) / 16) % 2 == 0 ? 1.0 : 0.43);
         }},
        // A soft disc fading out: a blur.
        {"blur.png", [](double x, double y) { return std::clamp(1.3 - std::hypot(x - 32, y - 32) / 24, 0.0, 1.0); }},
        // Rays from the middle.
        {"radial_blur.png",
         [](double x, double y) {
             const double r = std::hypot(x - 32, y - 32);
             const double rays = 0.5 + 0.5 * std::cos(12 * std::atan2(y - 32, x - 32));
             return r < 6 ? 1.0 : r < 30 ? rays * (1 - r / 30) + 0.15 : 0.0;
         }},
        // Three soft discs of light, as out-of-focus highlights.
        {"lens_blur.png",
         [](double x, double y) {
             const double a = std::hypot(x - 22, y - 24), b = std::hypot(x - 42, y - 28),
                          c = std::hypot(x - 30, y - 44);
             return std::clamp(std::max({1.2 - a / 12, 1.0 - b / 10, 0.9 - c / 9}), 0.0, 1.0);
         }},
        // A diamond with a hard rim.
        {"sharpen.png",
         [](double x, double y) {
             const double d = std::abs(x - 32) + std::abs(y - 32);
             return d < 26 ? (d > 20 ? 1.0 : 0.45) : 0.0;
         }},
        // Two rings, one moved aside.
        {"aberration.png",
         [](double x, double y) {
             auto ring = [](double r) { return std::clamp(4 - std::abs(r - 18), 0.0, 1.0); };
             return std::max(ring(std::hypot(x - 28, y - 32)), 0.5 * ring(std::hypot(x - 36, y - 32)));
         }},
        // A lens with a faint outer ring.
        {"aberration-camera.png",
         [](double x, double y) {
             const double r = std::hypot(x - 32, y - 32);
             return r < 16 ? 1.0 : std::abs(r - 24) < 3 ? 0.5 : 0.0;
         }},
        // A bulging grid inside a circle.
        {"fisheye.png",
         [](double x, double y) {
             const double dx = x - 32, dy = y - 32, r = std::hypot(dx, dy);
             if (r > 30)
                 return 0.0;
             const double k = 1 + r * r / 900;
             const bool line = std::fmod(std::abs(dx * k) + 2, 12) < 3 || std::fmod(std::abs(dy * k) + 2, 12) < 3;
             return line || r > 27 ? 1.0 : 0.3;
         }},
        // Three wavy bands.
        {"woble.png",
         [](double x, double y) {
             const double wave = y - 8 * std::sin(x / 64 * 2 * M_PI);
             return std::fmod(wave + 64, 20) < 8 && x > 4 && x < 60 ? 1.0 : 0.0;
         }},
        // Clear in the middle, dark towards the rim.
        {"vignette.png",
         [](double x, double y) {
             return roundedSquare(x, y, 8) * std::clamp((std::hypot(x - 32, y - 32) - 12) / 22, 0.15, 1.0);
         }},
        // A screen with scan lines.
        {"crt.png", [](double x, double y) { return roundedSquare(x, y, 14) * (int(y) % 6 < 3 ? 1.0 : 0.4); }},
        // Rows shifted sideways.
        {"glitch.png",
         [](double x, double y) {
             const int row = int(y) / 8;
             const double shift = (row * 37 % 11) - 5;
             return roundedSquare(std::clamp(x + shift, 0.0, 63.0), y, 6) * (row % 3 == 1 ? 0.5 : 1.0);
         }},
        // Speckles of random strength.
        {"grain.png",
         [](double x, double y) {
             const unsigned h = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
             return roundedSquare(x, y, 10) * (0.3 + 0.7 * ((h >> 7) % 97) / 96.0);
         }},
        // A four-pointed sparkle.
        {"shining.png",
         [](double x, double y) {
             const double dx = std::abs(x - 32), dy = std::abs(y - 32);
             return std::clamp(1.5 - (std::sqrt(dx) + std::sqrt(dy)) / 4.5, 0.0, 1.0);
         }},
        // A bright spot with a ring of light and a small ghost across the middle.
        {"lens_flare.png",
         [](double x, double y) {
             const double core = 1.2 - std::hypot(x - 20, y - 20) / 10;
             const double ring = 1 - std::abs(std::hypot(x - 20, y - 20) - 16) / 2.5;
             const double ghost = 0.7 - std::hypot(x - 46, y - 46) / 8;
             return std::clamp(std::max({core, 0.5 * ring, ghost}), 0.0, 1.0);
         }},
        // A film strip with a torn corner where light gets in.
        {"broken-film.png",
         [](double x, double y) {
             if (x + y < 22)
                 return 0.0;
             const bool hole = (x < 12 || x > 52) && std::fmod(y, 12) > 4 && std::fmod(y, 12) < 9;
             return hole ? 0.0 : roundedSquare(x, y, 6) * (x > 14 && x < 50 ? 0.55 : 1.0);
         }},
        // A soft round flake: opaque in the middle, fading to nothing at the rim.
        {"snow2.png",
         [](double x, double y) { return std::pow(std::max(0.0, 1 - std::hypot(x - 32, y - 32) / 32), 1.5); }},
    };
    for (const auto& picture : pictures) {
        if (!drawCoverage(picture.alpha).save(folder + QLatin1Char('/') + QLatin1String(picture.name), "PNG")) {
            std::fprintf(stderr, "viza-images: cannot write %s in %s\n", picture.name, qPrintable(folder));
            return false;
        }
    }
    for (const auto& icon : vectorIcons) {
        QSaveFile file(folder + QLatin1Char('/') + QLatin1String(icon.name));
        const QByteArray text = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\" "
                                                  "width=\"64\" height=\"64\" fill=\"#ffffff\">") +
                                icon.body + QByteArrayLiteral("</svg>\n");
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            std::fprintf(stderr, "viza-images: cannot write %s in %s\n", icon.name, qPrintable(folder));
            return false;
        }
    }
    // The snow's three flakes, 300 x 300: a branched crystal, a soft round flake and a small
    // star with short arms; and the dust's three specks, of the same size.
    const struct
    {
        const char* name;
        std::function<double(double, double)> alpha;
    } flakes[] = {
        {"snow_texA_UP.png", [](double x, double y) { return flakeArms(x, y, 1.0); }},
        {"snow_texB_UP.png", [](double x, double y) { return std::pow(std::max(0.0, 1 - std::hypot(x, y)), 1.2); }},
        {"snow_texC_UP.png", [](double x, double y) { return flakeArms(x * 1.6, y * 1.6, 0.6); }},
        // The dust's specks: a small hard one, a soft one and a large faint blur.
        {"dust_A.png", [](double x, double y) { return std::clamp(1.4 - std::hypot(x, y) * 1.6, 0.0, 1.0); }},
        {"dust_C.png", [](double x, double y) { return std::pow(std::max(0.0, 1 - std::hypot(x * 1.1, y)), 2.0); }},
        {"dust_D.png", [](double x, double y) { return 0.8 * std::pow(std::max(0.0, 1 - std::hypot(x, y)), 3.0); }},
        // Three slanted falling streaks: the rain's icon and the window rain's running drops.
        {"raindrip.png", [](double x, double y) { return rainStreaks((x + 1) * 32, (y + 1) * 32); }},
        // A small round drop clinging to the pane, its slope in its shading.
        {"raindrop.png", [](double x, double y) { return dropDome(std::hypot(x, y) / 0.8); }},
    };
    for (const auto& flake : flakes) {
        if (!drawSquare(300, flake.alpha).save(folder + QLatin1Char('/') + QLatin1String(flake.name), "PNG")) {
            std::fprintf(stderr, "viza-images: cannot write %s in %s\n", flake.name, qPrintable(folder));
            return false;
        }
    }
    // A large drop, rounder below than above, as water gathers at its foot.
    if (!drawSquare(500, [](double x, double y) { return dropDome(std::hypot(x, y < 0 ? y * 0.75 : y) / 0.85); })
             .save(folder + QStringLiteral("/raindrop_large.png"), "PNG")) {
        std::fprintf(stderr, "viza-images: cannot write raindrop_large.png in %s\n", qPrintable(folder));
        return false;
    }
    for (const ShadowKind kind : {ShadowKind::TreeCoarse, ShadowKind::TreeFine, ShadowKind::Diagonal1,
                                  ShadowKind::Diagonal2}) {
        const char* name = shadowPictureName(kind);
        if (!drawShadow(kind).save(folder + QLatin1Char('/') + QLatin1String(name), "PNG")) {
            std::fprintf(stderr, "viza-images: cannot write %s in %s\n", name, qPrintable(folder));
            return false;
        }
    }
    if (!drawNoise().save(folder + QStringLiteral("/noise.png"), "PNG")) {
        std::fprintf(stderr, "viza-images: cannot write noise.png in %s\n", qPrintable(folder));
        return false;
    }
    return true;
}

// The confetti, the shooting star and the settings' pictures: confetti_B.png, a row of 24
// square 50 x 50 frames of a paper slip turning over; star.png, a five-pointed star, and
// circle.png, a soft disc, both 128 x 128 (the star is also the shooting star's icon); and the
// icons of the confetti, the smoke and the particle panel's settings button.
bool drawParticlePictures(const QString& folder)
{
    auto fail = [&folder](const char* name) {
        std::fprintf(stderr, "viza-images: cannot write %s in %s\n", name, qPrintable(folder));
        return false;
    };
    constexpr int frames = 24, frame = 50;
    QImage sheet(frames * frame, frame, QImage::Format_ARGB32);
    for (int i = 0; i < frames; ++i) {
        // One full turn over the sheet: the slip narrows to its edge and widens again, while
        // its face darkens a little as it turns away from the light.
        const double turn = 2 * M_PI * i / frames;
        const double halfWidth = 0.15 + 0.55 * std::abs(std::cos(turn)), halfHeight = 0.35;
        const double shade = 0.75 + 0.25 * std::abs(std::cos(turn));
        const double tilt = M_PI / 8;
        for (int y = 0; y < frame; ++y) {
            for (int x = 0; x < frame; ++x) {
                const double u = (x + 0.5) / frame * 2 - 1, v = (y + 0.5) / frame * 2 - 1;
                const double ru = u * std::cos(tilt) + v * std::sin(tilt), rv = -u * std::sin(tilt) + v * std::cos(tilt);
                const double edge = std::min(halfWidth - std::abs(ru), halfHeight - std::abs(rv)) * frame / 2;
                const int a = int(std::lround(std::clamp(edge + 0.5, 0.0, 1.0) * 255));
                const int c = int(std::lround(shade * 255));
                sheet.setPixel(i * frame + x, y, qRgba(c, c, c, a));
            }
        }
    }
    if (!sheet.save(folder + QStringLiteral("/confetti_B.png"), "PNG"))
        return fail("confetti_B.png");
    const struct
    {
        const char* name;
        std::function<double(double, double)> alpha;
    } shapes[] = {
        // Five points: the radius swings between the inner and the outer one with the angle.
        {"star.png",
         [](double x, double y) {
             const double r = std::hypot(x, y), a = std::atan2(y, x) + M_PI / 2;
             const double sector = 2 * M_PI / 5;
             const double local = std::abs(std::fmod(a + 4 * M_PI, sector) - sector / 2) / (sector / 2);
             const double outline = 0.42 + 0.53 * local * local;
             return std::clamp((outline - r) * 64, 0.0, 1.0);
         }},
        {"circle.png", [](double x, double y) { return std::pow(std::max(0.0, 1 - std::hypot(x, y)), 0.8); }},
    };
    for (const auto& shape : shapes) {
        if (!drawSquare(128, shape.alpha).save(folder + QLatin1Char('/') + QLatin1String(shape.name), "PNG"))
            return fail(shape.name);
    }
    const struct
    {
        const char* name;
        QByteArray body;
    } icons[] = {
        // A cake with three candles.
        {"cake-candles-solid.svg",
         "<rect x=\"8\" y=\"34\" width=\"48\" height=\"24\" rx=\"4\"/><rect x=\"4\" y=\"56\" width=\"56\" height=\"5\" "
         "rx=\"2\"/><rect x=\"15\" y=\"18\" width=\"5\" height=\"14\"/><rect x=\"30\" y=\"18\" width=\"5\" height=\"14\"/>"
         "<rect x=\"45\" y=\"18\" width=\"5\" height=\"14\"/><circle cx=\"17.5\" cy=\"11\" r=\"4\"/>"
         "<circle cx=\"32.5\" cy=\"11\" r=\"4\"/><circle cx=\"47.5\" cy=\"11\" r=\"4\"/>"},
        // A cloud.
        {"cloud-solid.svg",
         "<path d=\"M16 52 C6 52 2 44 4 38 C6 31 12 28 18 29 C19 19 27 12 36 13 C46 14 52 22 51 30 "
         "C58 30 62 36 61 42 C60 48 55 52 49 52 Z\"/>"},
        // A cog wheel: eight teeth round a ring.
        {"cog-solid.svg",
         "<g transform=\"translate(32 32)\"><path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(45)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(90)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(135)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(180)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(225)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(270)\"/>"
         "<path d=\"M-5 -30 H5 L7 -20 L-7 -20 Z\" transform=\"rotate(315)\"/>"
         "<circle r=\"21\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"12\"/></g>"},
    };
    for (const auto& icon : icons) {
        QSaveFile file(folder + QLatin1Char('/') + QLatin1String(icon.name));
        const QByteArray text = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\" "
                                                  "width=\"64\" height=\"64\" fill=\"#ffffff\">") +
                                icon.body + QByteArrayLiteral("</svg>\n");
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return fail(icon.name);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "effects") == 0)
        return drawEffectPictures(QString::fromLocal8Bit(argv[2])) &&
                       drawParticlePictures(QString::fromLocal8Bit(argv[2]))
                   ? 0
                   : 1;
    if (argc != 3 || std::strcmp(argv[1], "idle") != 0) {
        std::fprintf(stderr, "usage: viza-images idle <out.png> | effects <folder>\n");
        return 2;
    }
    if (!drawIdle().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "viza-images: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
