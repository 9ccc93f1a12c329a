#include "landmarks/library/DlibFaceFinder.h"
#include "landmarks/library/DlibKernels.h"
#include "landmarks/library/DlibShapeModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace platform::landmarks::library::dlibface {

namespace {

// The detector's window finds faces whose box is about this many pixels wide, and larger ones;
// the boxes it gives are about this many pixels wide at the scale they were found at.
constexpr double kDetectorFace = 70.0;
constexpr double kDetectorWindow = 80.0;
// Each level of the detector's pyramid is this much smaller than the one before.
constexpr double kLevelStep = 5.0 / 6.0;
// A search looks for faces down to this part of the picture's shorter side. One step of it
// reads the whole picture for faces down to the larger part; the others read it, a region at a
// time, for the smaller ones, a band of pyramid levels each.
constexpr double kNearFace = 1.0 / 4.0;
constexpr double kFarFace = 1.0 / 14.0;
constexpr unsigned long kBandLevels = 3;
// The largest picture the search reads at its finest scale, for large camera frames.
constexpr double kMaxSearchPixels = 1.6e6;
// What one step may read, in pixels at its scale summed over its levels: near 10 ms of one
// core, a third of a 30 fps camera's frame, so a search never holds a frame back.
constexpr double kStepPixels = 3.6e5;
// The step over the whole picture comes back after every few of the others, since a face as
// large as most webcams show is found by it.
constexpr std::size_t kNearEvery = 3;
// Without a face, a step of the search every few frames.
constexpr int kSearchEvery = 2;
// While a face is followed, the detector looks for it near its box every few frames; the face
// is given up after this many looks in a row that do not find it.
constexpr int kConfirmEvery = 5;
constexpr int kMissesBeforeLost = 2;
// The shape predictor places a shape on anything, so every frame the picture under the shape is
// compared with the one the detector last confirmed: a patch of this many samples a side around
// the eyes and nose, this many eye distances wide, turned with the eyes.
constexpr int kPatchSide = 20;
constexpr double kPatchEyes = 2.2;
// Below this correlation with the confirmed patch, or after a jump in size or place, the detector
// must find the face near the shape on that frame, or the face is lost.
constexpr double kSimilar = 0.6;
// A patch with less contrast than this (grey levels, standard deviation) shows no face: the
// camera went dark or was covered.
constexpr double kFlatPatch = 3.0;
// A patch more than this part of which lies outside the picture: the face left it.
constexpr double kOutsidePart = 0.3;
// The shape predictor learnt faces standing upright in their box: a face tilted far from the
// box's slope gets a shape tilted too little, or the wrong way. A new face's shape is predicted
// again in a box turned by the slope of its eyes until the slope it reads stays within this
// many radians of the box's, at most this many times; a face whose slope does not settle so is
// not taken.
constexpr double kSettled = 3.0 * std::numbers::pi / 180.0;
constexpr int kTurns = 8;
// Beyond this slope of the box the detector, which finds faces nearly upright, must find the
// face again in the picture turned by it: a shape turned the wrong way leaves the face tilted
// twice as far there, where the detector finds none.
constexpr double kTurnedBox = 5.0 * std::numbers::pi / 180.0;
// A followed shape whose eyes turned more than this since the last frame is not believed until
// the face is found turned so: a real head seldom tilts by so much in a camera's frame.
constexpr double kSwing = 15.0 * std::numbers::pi / 180.0;
// After a face is lost, every other frame between the search's steps looks where it was lost, in
// a square this many of its boxes wide at the scale its box was confirmed at, for this many
// frames (ten seconds of a 30 fps camera): a person who looked away or stepped out comes back
// there. Every other, so those seconds cost a quarter more than the search alone, not two thirds.
constexpr double kLostRegion = 2.5;
constexpr int kLostFrames = 300;

// The spread of grey levels (standard deviation) over a well-lit face's box, below which a face
// is dim.
constexpr double kLitContrast = 36.0;

std::mutex modelsMutex;
std::map<std::string, std::weak_ptr<const ShapeModel>>& loadedModels()
{
    static std::map<std::string, std::weak_ptr<const ShapeModel>> models;
    return models;
}

// The detector's filters, in the order of its weights: a face looking ahead, one looking to
// either side, and a face looking ahead tilted this much counter-clockwise and clockwise on the
// screen; the slope of a tilted face's eyes is the opposite of its counter-clockwise tilt.
constexpr unsigned long kTiltedLeftFilter = 3, kTiltedRightFilter = 4;
constexpr double kFilterTilt = 27.0 * std::numbers::pi / 180.0;

struct Box
{
    double cx = 0, cy = 0, size = 0;
    // The slope of the eyes of the face the detector's filter that found it finds, against the
    // picture it read: 0, or as far as its tilted filters' either way.
    double tilt = 0;
};

double tiltOf(const dlib::rect_detection& found)
{
    return found.weight_index == kTiltedLeftFilter    ? -kFilterTilt
           : found.weight_index == kTiltedRightFilter ? kFilterTilt
                                                      : 0.0;
}

// One step of a search: a region of the picture, read at `scale` through every level of the
// detector's pyramid or only through a band of its finest ones.
struct SearchStep
{
    long left = 0, top = 0, right = 0, bottom = 0;
    double scale = 1;
    bool banded = false;
};

// The detector that reads only its pyramid's finest `levels` levels: the same face model.
Detector withLevels(const Detector& full, unsigned long levels)
{
    Detector::image_scanner_type scanner;
    scanner.copy_configuration(full.get_scanner());
    scanner.set_max_pyramid_levels(levels);
    std::vector<Detector::feature_vector_type> weights;
    for (unsigned long i = 0; i < full.num_detectors(); ++i)
        weights.push_back(full.get_w(i));
    return Detector(scanner, full.get_overlap_tester(), weights);
}

// The face detector's model, read once: reading it takes a good part of a second, which each
// new finder would add to the wait for a camera's first analysed frame. Each finder copies it,
// since a detector keeps the state of its last picture.
const Detector& detectorModel()
{
    static const Detector model = dlib::get_frontal_face_detector();
    return model;
}

// The picture's area summed over `levels` pyramid levels, for one pixel of the finest.
double levelsArea(unsigned long levels)
{
    double area = 0, level = 1;
    for (unsigned long i = 0; i < levels; ++i, level *= kLevelStep * kLevelStep)
        area += level;
    return area;
}

// The steps of a search over a width x height picture. The whole picture at the scale where the
// detector's window is the near face; then bands of levels down to the far face, each cut into
// regions that overlap by the largest face of their band (so every face lies whole in one of
// them) and are small enough for one step; the bands of larger faces first. The whole picture
// comes back after every few regions.
std::vector<SearchStep> searchPlan(long width, long height)
{
    std::vector<SearchStep> plan;
    const double w = double(width), h = double(height), side = std::min(w, h);
    // The detector sees nothing in a picture smaller than its window.
    const double smallest = (kDetectorWindow + 8.0) / side;
    auto capped = [&](double scale) {
        scale = std::min(scale, std::sqrt(kMaxSearchPixels / (w * h)));
        return std::max(scale, smallest);
    };
    const SearchStep whole{0, 0, width, height, capped(kDetectorFace / (side * kNearFace)), false};
    std::vector<std::vector<SearchStep>> bands;
    const double bandStep = std::pow(kLevelStep, double(kBandLevels));
    const double area = levelsArea(kBandLevels);
    for (double scale = capped(kDetectorFace / (side * kFarFace)); scale > whole.scale * 1.001 && bands.size() < 8;
         scale *= bandStep) {
        // The largest box the band's coarsest level finds, in the picture's pixels, with room for
        // the detector's border cells.
        const double overlap =
            std::min(side, 1.5 * kDetectorWindow / (scale * std::pow(kLevelStep, kBandLevels - 1.0)));
        int bestColumns = 8, bestRows = 8;
        for (int columns = 1; columns <= 8; ++columns) {
            for (int rows = 1; rows <= 8; ++rows) {
                const double tileW = (w + (columns - 1) * overlap) / columns;
                const double tileH = (h + (rows - 1) * overlap) / rows;
                if (tileW * tileH * scale * scale * area <= kStepPixels && columns * rows < bestColumns * bestRows) {
                    bestColumns = columns;
                    bestRows = rows;
                }
            }
        }
        std::vector<SearchStep> band;
        const double tileW = (w + (bestColumns - 1) * overlap) / bestColumns;
        const double tileH = (h + (bestRows - 1) * overlap) / bestRows;
        for (int row = 0; row < bestRows; ++row) {
            for (int column = 0; column < bestColumns; ++column) {
                const double left = column * (tileW - overlap), top = row * (tileH - overlap);
                band.push_back({std::lround(left), std::lround(top), std::min(width, std::lround(left + tileW)),
                                std::min(height, std::lround(top + tileH)), scale, true});
            }
        }
        bands.push_back(std::move(band));
    }
    std::size_t regions = 0;
    plan.push_back(whole);
    for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
        for (const SearchStep& step : *band) {
            if (regions > 0 && regions % kNearEvery == 0)
                plan.push_back(whole);
            plan.push_back(step);
            ++regions;
        }
    }
    return plan;
}

// Where a shape is, how large and how turned: its eyes and nose, which the mouth and the brows
// do not move.
struct ShapeFrame
{
    double cx = 0, cy = 0, eyes = 0, angle = 0;
};

ShapeFrame frameOf(const Shape& shape)
{
    auto mean = [&](int first, int last) {
        double x = 0, y = 0;
        for (int i = first; i <= last; ++i) {
            x += shape[std::size_t(i)].x;
            y += shape[std::size_t(i)].y;
        }
        const double n = last - first + 1;
        return std::pair{x / n, y / n};
    };
    const auto [lx, ly] = mean(36, 41);
    const auto [rx, ry] = mean(42, 47);
    const auto [cx, cy] = mean(27, 47);
    return {cx, cy, std::hypot(rx - lx, ry - ly), std::atan2(ry - ly, rx - lx)};
}

// A row of `width` RGB pixels in grey. Built for the processors with AVX2 too, where the
// compiler's loop reads the interleaved bytes four times as fast: a 720p frame in 0.17 ms
// instead of 0.7, a fifth of what following a face cost.
__attribute__((target_clones("avx2", "default"))) void greyRow(const std::uint8_t* rgb, unsigned char* out, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3)
        out[x] = static_cast<unsigned char>((77u * rgb[0] + 150u * rgb[1] + 29u * rgb[2] + 128u) >> 8);
}

// The turn from slope `b` to slope `a`, in radians within half a turn either way.
double turnBetween(double a, double b)
{
    return std::remainder(a - b, 2 * std::numbers::pi);
}

} // namespace

std::expected<std::shared_ptr<const ShapeModel>, std::string> loadShapeModel(const std::string& path)
{
    std::lock_guard lock(modelsMutex);
    auto& models = loadedModels();
    if (auto found = models.find(path); found != models.end()) {
        if (auto live = found->second.lock())
            return live;
    }
    auto model = ShapeModel::read(path);
    if (!model)
        return std::unexpected(model.error());
    std::shared_ptr<const ShapeModel> shared = std::make_shared<const ShapeModel>(std::move(*model));
    models[path] = shared;
    return shared;
}

struct FaceFinder::Impl
{
    std::shared_ptr<const ShapeModel> model;
    Detector detector = detectorModel();
    Detector banded = withLevels(detector, kBandLevels);
    Grey grey;
    Grey search;
    Grey chip;
    Detections detections;
    ShapeModel::Scratch walk;

    bool following = false;
    int framesSinceSearch = kSearchEvery;
    std::vector<SearchStep> plan;
    std::size_t nextStep = 0;
    // Where the last face was lost, while it is still looked for there (see kLostFrames), and
    // whether the next frame between the search's steps looks there.
    SearchStep lostStep;
    int lostFrames = 0;
    bool lookWhereLost = false;
    int framesSinceConfirm = 0;
    int misses = 0;
    // The detector's box in the frame of the shape it gave: its size and its centre's offset in
    // eye distances, turned with the eyes.
    double boxScale = 0, boxOffsetX = 0, boxOffsetY = 0;
    Shape last{};
    // How far a moving face moved between the last two frames, in pixels: the box moves on by as
    // much, so that it does not lag the face.
    double motionX = 0, motionY = 0;
    // Where the followed box is, from a recent shape (see hold).
    ShapeFrame held;
    // The confirmed patch, less its mean and scaled to unit length, and the one of this frame.
    using Patch = std::array<float, kPatchSide * kPatchSide>;
    Patch reference{};
    Patch patch{};

    void toGrey(const std::uint8_t* rgb, int width, int height)
    {
        if (grey.nc() != width || grey.nr() != height) {
            grey.set_size(height, width);
            following = false;
            framesSinceSearch = kSearchEvery;
            plan = searchPlan(width, height);
            nextStep = 0;
            lostFrames = 0;
        }
        for (int y = 0; y < height; ++y)
            greyRow(rgb + std::size_t(y) * std::size_t(width) * 3, &grey[y][0], width);
    }

    GreyView view() const { return {&grey[0][0], grey.nc(), grey.nc(), grey.nr()}; }

    // The best face one step of a search finds.
    std::optional<Box> detect(const SearchStep& step)
    {
        const long l = std::max(0L, step.left), t = std::max(0L, step.top);
        const long r = std::min(grey.nc(), step.right), b = std::min(grey.nr(), step.bottom);
        if (r - l < 8 || b - t < 8)
            return std::nullopt;
        const double width = double(r - l), height = double(b - t);
        search.set_size(std::max(1L, std::lround(height * step.scale)), std::max(1L, std::lround(width * step.scale)));
        resizePart(grey, dlib::rectangle(l, t, r - 1, b - 1), search);
        detections.clear();
        detectFaces(step.banded ? banded : detector, search, detections);
        if (detections.empty())
            return std::nullopt;
        const double sx = double(search.nc()) / width, sy = double(search.nr()) / height;
        const auto best = std::max_element(detections.begin(), detections.end());
        const dlib::rectangle& box = best->rect;
        return Box{l + (box.left() + box.right() + 1) / 2.0 / sx, t + (box.top() + box.bottom() + 1) / 2.0 / sy,
                   (box.width() / sx + box.height() / sy) / 2.0, tiltOf(*best)};
    }

    // The part of the picture around `box` turned by `angle` (the slope of the eyes), so a tilted
    // head stands upright in it, `cells` pixels a side for `side` pixels of the picture.
    dlib::chip_details uprightChip(const Box& box, double angle, double side, long cells)
    {
        const dlib::chip_details details(dlib::centered_drect(dlib::dpoint(box.cx, box.cy), side, side),
                                         dlib::chip_dims(cells, cells), angle);
        extractChip(grey, details, chip);
        return details;
    }

    // The shape predictor compares differences of grey levels with thresholds learnt from well-lit
    // faces, so a dim face reads as a differently shaped one: the grey levels it reads are
    // stretched to a well-lit face's contrast, measured over the face's square. Only the
    // differences matter, so the face's mean goes to mid-grey, where the stretch clips least. A
    // face lit well enough is read as it is.
    Levels levelsIn(const Square& square) const
    {
        constexpr int kSamples = 32;
        const GreyView picture = view();
        const double c = std::cos(square.angle) * square.side / kSamples;
        const double s = std::sin(square.angle) * square.side / kSamples;
        double sum = 0, squares = 0;
        for (int row = 0; row < kSamples; ++row) {
            for (int column = 0; column < kSamples; ++column) {
                const double u = column - (kSamples - 1) / 2.0, v = row - (kSamples - 1) / 2.0;
                const long x = std::lround(square.cx + u * c - v * s), y = std::lround(square.cy + u * s + v * c);
                const double value = x >= 0 && y >= 0 && x < picture.width && y < picture.height
                                         ? picture.pixels[y * picture.stride + x]
                                         : 0.0;
                sum += value;
                squares += value * value;
            }
        }
        const double n = double(kSamples * kSamples);
        const double mean = sum / n, deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
        if (deviation >= kLitContrast || deviation <= 0)
            return {};
        return {float(mean), float(kLitContrast / deviation)};
    }

    // The shape in `box` of a head whose eyes slope by `angle`, read in the box turned with them
    // so the head stands upright in it, where the predictor knows faces.
    void predictUpright(const Box& box, double angle, Shape& shape)
    {
        const Square square{box.cx, box.cy, box.size, angle};
        model->place(view(), square, levelsIn(square), shape, walk);
    }

    // The face the detector finds near `box` in the picture turned upright by `angle`, the
    // nearest one when it finds several.
    std::optional<Box> detectNear(const Box& box, double angle)
    {
        const double side = 2.2 * box.size;
        const long cells = std::max(80L, std::lround(side * kDetectorFace / (0.7 * box.size)));
        const dlib::chip_details details = uprightChip(box, angle, side, cells);
        detections.clear();
        detectFaces(detector, chip, detections);
        if (detections.empty())
            return std::nullopt;
        const double middle = (cells - 1) / 2.0;
        auto centre = [](const dlib::rectangle& r) {
            return dlib::dpoint((r.left() + r.right()) / 2.0, (r.top() + r.bottom()) / 2.0);
        };
        const auto nearest = std::min_element(detections.begin(), detections.end(), [&](const auto& a, const auto& b) {
            return dlib::length(centre(a.rect) - dlib::dpoint(middle, middle)) <
                   dlib::length(centre(b.rect) - dlib::dpoint(middle, middle));
        });
        const dlib::dpoint at = dlib::inv(dlib::get_mapping_to_chip(details))(centre(nearest->rect));
        const double size = (nearest->rect.width() + nearest->rect.height()) / 2.0 * side / double(cells);
        return Box{at.x(), at.y(), size, tiltOf(*nearest)};
    }

    // The shape of the face in `box`, read at the slope of its own eyes: predicted in the box
    // turned by the slope the detector's filter saw the face at, then again turned by the slope
    // the shape read, until the two agree; `angle` becomes that slope. The detector must then
    // find the face near the box standing upright (found by a filter for untilted faces) in the
    // picture turned by it, unless it already did so (`detectedAtAngle`: the box was found in
    // the picture turned by `angle`) and the slope stayed there: a shape turned the wrong way,
    // or one the predictor placed upright on a tilted face, leaves the face tilted there. False,
    // and the shape is no face, when the slope does not settle or is not confirmed so.
    bool settle(Box& box, double& angle, Shape& shape, bool detectedAtAngle)
    {
        std::optional<double> confirmedAt;
        if (detectedAtAngle && box.tilt == 0)
            confirmedAt = angle;
        angle += box.tilt;
        box.tilt = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            predictUpright(box, angle, shape);
            const double slope = frameOf(shape).angle;
            if (std::abs(turnBetween(slope, angle)) > kSettled) {
                angle = slope;
                continue;
            }
            if (confirmedAt && std::abs(turnBetween(angle, *confirmedAt)) <= kTurnedBox)
                return true;
            // Read again in the detector's box, which moves the points a little.
            const std::optional<Box> upright = detectNear(box, angle);
            if (!upright || upright->tilt != 0)
                return false;
            box = *upright;
            confirmedAt = angle;
        }
        return false;
    }

    void anchor(const Box& box, const Shape& shape)
    {
        const ShapeFrame frame = frameOf(shape);
        if (frame.eyes <= 0)
            return;
        held = frame;
        const double dx = box.cx - frame.cx, dy = box.cy - frame.cy;
        const double c = std::cos(frame.angle), s = std::sin(frame.angle);
        boxOffsetX = (dx * c + dy * s) / frame.eyes;
        boxOffsetY = (-dx * s + dy * c) / frame.eyes;
        boxScale = box.size / frame.eyes;
    }

    // The box follows a shape that moved more than a little: a box that followed every small
    // change would give a still face a slightly different shape on each frame, and the values
    // would never come to rest.
    void hold(const Shape& shape)
    {
        const ShapeFrame now = frameOf(shape);
        if (std::hypot(now.cx - held.cx, now.cy - held.cy) > 0.1 * held.eyes ||
            std::abs(now.eyes - held.eyes) > 0.05 * held.eyes || std::abs(now.angle - held.angle) > 0.05)
            held = now;
    }

    Box followedBox() const { return boxOf(held); }

    // The face is given up; the search looks for it first where it was, at the scale of its box,
    // then begins its plan.
    void lose()
    {
        following = false;
        nextStep = 0;
        const Box box = followedBox();
        const double half = kLostRegion * box.size / 2;
        lostStep = {std::lround(box.cx - half), std::lround(box.cy - half),       std::lround(box.cx + half),
                    std::lround(box.cy + half), kDetectorFace / (0.7 * box.size), false};
        lostFrames = box.size > 0 ? kLostFrames : 0;
        lookWhereLost = true;
        framesSinceSearch = kSearchEvery - 1;
    }

    // The patch under a shape into `out`, less its mean and scaled to unit length; false when
    // too much of it lies outside the picture or it is too flat to show a face.
    bool samplePatch(const Shape& shape, Patch& out) const
    {
        const ShapeFrame frame = frameOf(shape);
        const double step = kPatchEyes * frame.eyes / kPatchSide;
        const double c = std::cos(frame.angle) * step, s = std::sin(frame.angle) * step;
        const long w = grey.nc(), h = grey.nr();
        int outside = 0;
        double sum = 0;
        for (int row = 0; row < kPatchSide; ++row) {
            for (int column = 0; column < kPatchSide; ++column) {
                const double u = column - (kPatchSide - 1) / 2.0, v = row - (kPatchSide - 1) / 2.0;
                const double x = frame.cx + u * c - v * s, y = frame.cy + u * s + v * c;
                float value = 0;
                if (x >= 0 && y >= 0 && x <= double(w - 1) && y <= double(h - 1)) {
                    const long x0 = std::min(long(x), w - 2), y0 = std::min(long(y), h - 2);
                    const double fx = x - double(x0), fy = y - double(y0);
                    const double top = grey[y0][x0] * (1 - fx) + grey[y0][x0 + 1] * fx;
                    const double bottom = grey[y0 + 1][x0] * (1 - fx) + grey[y0 + 1][x0 + 1] * fx;
                    value = float(top * (1 - fy) + bottom * fy);
                } else {
                    ++outside;
                }
                out[std::size_t(row * kPatchSide + column)] = value;
                sum += value;
            }
        }
        const double n = double(out.size());
        if (outside > kOutsidePart * n)
            return false;
        const double mean = sum / n;
        double squares = 0;
        for (float& value : out) {
            value = float(value - mean);
            squares += double(value) * value;
        }
        if (std::sqrt(squares / n) < kFlatPatch)
            return false;
        const float scale = float(1.0 / std::sqrt(squares));
        for (float& value : out)
            value *= scale;
        return true;
    }

    double similarity() const
    {
        double sum = 0;
        for (std::size_t i = 0; i < patch.size(); ++i)
            sum += double(patch[i]) * reference[i];
        return sum;
    }

    // The detector's box of a shape, from its eyes and nose as the box was anchored to them.
    Box boxOf(const ShapeFrame& frame) const
    {
        const double c = std::cos(frame.angle), s = std::sin(frame.angle);
        return {frame.cx + frame.eyes * (boxOffsetX * c - boxOffsetY * s),
                frame.cy + frame.eyes * (boxOffsetX * s + boxOffsetY * c), frame.eyes * boxScale};
    }

    // A shape whose eyes are no larger than a few pixels is no face, nor one that reaches out of
    // the picture: the predictor crowds the points it cannot see against the picture's edge, and
    // a pose fitted to them turns the head by what is cut off. It crowds them some way inside,
    // so the face's box (brows to chin, cheek to cheek) must lie inside the picture too.
    bool inPicture(const Shape& shape) const
    {
        const ShapeFrame frame = frameOf(shape);
        if (frame.eyes <= 2.0)
            return false;
        const float right = float(grey.nc() - 1), bottom = float(grey.nr() - 1);
        for (const Point& p : shape) {
            if (!(p.x >= 0 && p.y >= 0 && p.x <= right && p.y <= bottom))
                return false;
        }
        const Box box = boxOf(frame);
        const double half = box.size / 2;
        return box.cx - half >= 0 && box.cy - half >= 0 && box.cx + half <= right && box.cy + half <= bottom;
    }

    // A shape that jumped in size or place since the last frame.
    bool jumped(const Shape& shape) const
    {
        const ShapeFrame now = frameOf(shape), before = frameOf(last);
        return now.eyes < 0.8 * before.eyes || now.eyes > 1.25 * before.eyes ||
               std::hypot(now.cx - before.cx, now.cy - before.cy) > 0.5 * before.eyes;
    }

    bool follow(Shape& shape)
    {
        Box box = followedBox();
        box.cx += motionX;
        box.cy += motionY;
        double angle = held.angle;
        predictUpright(box, angle, shape);
        // A face that moved a little since the last frame is read again in the box moved as far
        // as its shape: the predictor's points lag a box that lags the face, and the pose fitted
        // to them turns the head (by 20 to 30 degrees for a small face crossing a 720p picture in
        // three seconds). A shape that jumped is no guide: the detector looks near the box.
        const ShapeFrame expected = frameOf(last);
        double shiftX = 0, shiftY = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const ShapeFrame now = frameOf(shape);
            const double dx = now.cx - (expected.cx + motionX + shiftX), dy = now.cy - (expected.cy + motionY + shiftY);
            const double moved = std::hypot(dx, dy);
            if (moved <= 0.1 * expected.eyes || moved > 0.5 * expected.eyes)
                break;
            shiftX += dx;
            shiftY += dy;
            box.cx += dx;
            box.cy += dy;
            predictUpright(box, angle, shape);
        }
        const bool seen = inPicture(shape) && samplePatch(shape, patch);
        if (!seen) {
            lose();
            return false;
        }
        // The detector saw the face tilted in the picture turned by the followed slope.
        bool tilted = false;
        const bool doubtful = jumped(shape) || similarity() < kSimilar;
        if (doubtful || ++framesSinceConfirm >= kConfirmEvery) {
            framesSinceConfirm = 0;
            if (auto detected = detectNear(box, angle)) {
                misses = 0;
                // The followed box stays while the detector agrees with it, so the points do not
                // jump with the detector's coarser boxes.
                const double ratio = detected->size / box.size;
                if (detected->tilt != 0) {
                    tilted = true;
                    box = *detected;
                } else if (std::hypot(detected->cx - box.cx, detected->cy - box.cy) > 0.25 * box.size || ratio < 0.8 ||
                           ratio > 1.25) {
                    box = *detected;
                    predictUpright(box, angle, shape);
                    anchor(box, shape);
                    if (!inPicture(shape) || !samplePatch(shape, patch)) {
                        lose();
                        return false;
                    }
                }
                if (!tilted)
                    reference = patch;
            } else if (doubtful || ++misses >= kMissesBeforeLost) {
                lose();
                return false;
            }
        }
        if (tilted || std::abs(turnBetween(frameOf(shape).angle, frameOf(last).angle)) > kSwing) {
            // Tilted otherwise than the box, or turned further than a head does between two
            // frames: not published until the shape settles at its new slope and the detector
            // finds the face upright in the picture turned so.
            if (!tilted)
                angle = frameOf(shape).angle;
            if (!settle(box, angle, shape, tilted)) {
                lose();
                return false;
            }
            anchor(box, shape);
            if (!inPicture(shape) || !samplePatch(shape, patch)) {
                lose();
                return false;
            }
            reference = patch;
            last = shape;
            motionX = motionY = 0;
            framesSinceConfirm = 0;
            misses = 0;
            return false;
        }
        hold(shape);
        const ShapeFrame now = frameOf(shape), before = frameOf(last);
        const bool moving = std::hypot(now.cx - before.cx, now.cy - before.cy) > 0.1 * now.eyes;
        motionX = moving ? now.cx - before.cx : 0;
        motionY = moving ? now.cy - before.cy : 0;
        last = shape;
        return true;
    }

    // A face the search found, taken once its shape settles at the slope of its eyes.
    bool firstSight(Box found, Shape& shape)
    {
        // The box the face is followed by comes from the look its confirmations take, whatever
        // scale the step read it at: the shape predictor's points move with its box, and the
        // same face would read differently with each step that may find it.
        if (auto near = detectNear(found, 0.0))
            found = *near;
        double angle = 0.0;
        if (!settle(found, angle, shape, true))
            return false;
        anchor(found, shape);
        if (!inPicture(shape) || !samplePatch(shape, reference))
            return false;
        last = shape;
        motionX = motionY = 0;
        following = true;
        nextStep = 0;
        lostFrames = 0;
        framesSinceConfirm = 0;
        misses = 0;
        return true;
    }

    // One step of the search, every few frames: a frame never waits for the whole of it. For a
    // while after a face was lost, every other frame between them looks where it was.
    bool searchStep(Shape& shape)
    {
        std::optional<Box> found;
        if (framesSinceSearch < kSearchEvery) {
            ++framesSinceSearch;
            if (lostFrames > 0 && lookWhereLost)
                found = detect(lostStep);
            lookWhereLost = !lookWhereLost;
        } else {
            framesSinceSearch = 1;
            if (!plan.empty()) {
                found = detect(plan[nextStep]);
                nextStep = (nextStep + 1) % plan.size();
            }
        }
        if (lostFrames > 0)
            --lostFrames;
        return found && firstSight(*found, shape);
    }
};

FaceFinder::FaceFinder(std::shared_ptr<const ShapeModel> model)
    : d(std::make_unique<Impl>())
{
    d->model = std::move(model);
}

FaceFinder::~FaceFinder() = default;

bool FaceFinder::find(const std::uint8_t* rgb, int width, int height, Shape& shape)
{
    d->toGrey(rgb, width, height);
    if (width < 16 || height < 16)
        return false;
    return d->following ? d->follow(shape) : d->searchStep(shape);
}

const std::uint8_t* FaceFinder::grey() const
{
    return d->grey.size() ? &d->grey[0][0] : nullptr;
}
long FaceFinder::greyStride() const
{
    return d->grey.nc();
}

} // namespace platform::landmarks::library::dlibface
