#include "landmarks/library/DlibFaceFinder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms/interpolation.h>
#include <dlib/serialize.h>

namespace platform::landmarks::library::dlibface {

class ShapeModel
{
public:
    dlib::shape_predictor predictor;
};

namespace {

// The detector's window finds faces whose box is about this many pixels wide, and larger ones.
constexpr double kDetectorFace = 70.0;
// A search over the whole picture looks for faces down to this part of its shorter side; every
// few searches (and the first) look further, down to the smaller part, at a larger picture.
constexpr double kNearFace = 1.0 / 4.0;
constexpr double kFarFace = 1.0 / 14.0;
// The largest picture one search scans, so a far search stays near 150 ms.
constexpr double kMaxSearchPixels = 1.6e6;
// Without a face, a search every few frames, and every few searches a far one.
constexpr int kSearchEvery = 3;
constexpr int kFarSearchEvery = 10;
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
// The side of the upright picture the shape predictor reads a followed face in, its box half
// of it: fine enough that the predictor's whole-pixel points measure lids and lips finely.
constexpr long kChipSide = 400;

std::mutex modelsMutex;
std::map<std::string, std::weak_ptr<const ShapeModel>>& loadedModels()
{
    static std::map<std::string, std::weak_ptr<const ShapeModel>> models;
    return models;
}

struct Box
{
    double cx = 0, cy = 0, size = 0;
};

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

} // namespace

std::expected<std::shared_ptr<const ShapeModel>, std::string> loadShapeModel(const std::string& path)
{
    std::lock_guard lock(modelsMutex);
    auto& models = loadedModels();
    if (auto found = models.find(path); found != models.end()) {
        if (auto live = found->second.lock())
            return live;
    }
    auto model = std::make_shared<ShapeModel>();
    try {
        dlib::deserialize(path) >> model->predictor;
    } catch (const std::exception& error) {
        return std::unexpected("cannot read the shape predictor " + path + ": " + error.what());
    }
    if (model->predictor.num_parts() != std::tuple_size_v<Shape>)
        return std::unexpected(path + " places " + std::to_string(model->predictor.num_parts()) +
                               " points, not the 68 of a face shape predictor");
    std::shared_ptr<const ShapeModel> shared = std::move(model);
    models[path] = shared;
    return shared;
}

struct FaceFinder::Impl
{
    std::shared_ptr<const ShapeModel> model;
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::array2d<unsigned char> grey;
    dlib::array2d<unsigned char> search;
    dlib::array2d<unsigned char> chip;
    std::vector<std::pair<double, dlib::rectangle>> detections;

    bool following = false;
    int framesSinceSearch = kSearchEvery;
    int searches = 0;
    int framesSinceConfirm = 0;
    int misses = 0;
    // The detector's box in the frame of the shape it gave: its size and its centre's offset in
    // eye distances, turned with the eyes.
    double boxScale = 0, boxOffsetX = 0, boxOffsetY = 0;
    Shape last{};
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
            searches = 0;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = rgb + std::size_t(y) * std::size_t(width) * 3;
            unsigned char* out = &grey[y][0];
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = static_cast<unsigned char>((77u * in[0] + 150u * in[1] + 29u * in[2] + 128u) >> 8);
        }
    }

    // The best face in a region of the grey picture, searched down to `smallest` pixels; with
    // `near`, the face nearest to that point instead, so a face followed is never swapped for
    // another one beside it.
    std::optional<Box> detect(double left, double top, double right, double bottom, double smallest,
                              std::optional<std::pair<double, double>> near = std::nullopt)
    {
        const long l = std::max(0L, std::lround(left));
        const long t = std::max(0L, std::lround(top));
        const long r = std::min(grey.nc(), std::lround(right));
        const long b = std::min(grey.nr(), std::lround(bottom));
        if (r - l < 8 || b - t < 8 || smallest <= 0)
            return std::nullopt;
        const double width = double(r - l), height = double(b - t);
        double scale = kDetectorFace / smallest;
        if (width * height * scale * scale > kMaxSearchPixels)
            scale = std::sqrt(kMaxSearchPixels / (width * height));
        // The detector sees nothing in a picture smaller than its window.
        scale = std::max(scale, 80.0 / std::min(width, height));
        search.set_size(std::max(1L, std::lround(height * scale)), std::max(1L, std::lround(width * scale)));
        dlib::resize_image(dlib::sub_image(grey, dlib::rectangle(l, t, r - 1, b - 1)), search);
        detections.clear();
        detector(search, detections, 0.0);
        if (detections.empty())
            return std::nullopt;
        const double sx = double(search.nc()) / width, sy = double(search.nr()) / height;
        auto boxOf = [&](const dlib::rectangle& box) {
            return Box{l + (box.left() + box.right() + 1) / 2.0 / sx, t + (box.top() + box.bottom() + 1) / 2.0 / sy,
                       (box.width() / sx + box.height() / sy) / 2.0};
        };
        auto rank = [&](const std::pair<double, dlib::rectangle>& detection) {
            if (!near)
                return detection.first;
            const Box box = boxOf(detection.second);
            return -std::hypot(box.cx - near->first, box.cy - near->second);
        };
        const auto best = std::max_element(detections.begin(), detections.end(),
                                           [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
        return boxOf(best->second);
    }

    void predict(const Box& box, Shape& shape) const
    {
        const double half = box.size / 2.0;
        const dlib::rectangle rect(std::lround(box.cx - half), std::lround(box.cy - half), std::lround(box.cx + half),
                                   std::lround(box.cy + half));
        const dlib::full_object_detection found = model->predictor(grey, rect);
        for (unsigned long i = 0; i < found.num_parts() && i < shape.size(); ++i)
            shape[i] = {float(found.part(i).x()), float(found.part(i).y())};
    }

    // The part of the picture around `box` turned by `angle` (the slope of the eyes), so a tilted
    // head stands upright in it, `cells` pixels a side for `side` pixels of the picture.
    dlib::chip_details uprightChip(const Box& box, double angle, double side, long cells)
    {
        const dlib::chip_details details(dlib::centered_drect(dlib::dpoint(box.cx, box.cy), side, side),
                                         dlib::chip_dims(cells, cells), angle);
        dlib::extract_image_chip(grey, details, chip);
        return details;
    }

    // The shape in `box` of a head whose eyes slope by `angle`, placed upright, where the
    // predictor knows faces.
    void predictUpright(const Box& box, double angle, Shape& shape)
    {
        const double side = 2.0 * box.size;
        const long cells = kChipSide;
        const dlib::chip_details details = uprightChip(box, angle, side, cells);
        const double scale = double(cells) / side, middle = (cells - 1) / 2.0, half = box.size * scale / 2.0;
        const dlib::rectangle rect(std::lround(middle - half), std::lround(middle - half), std::lround(middle + half),
                                   std::lround(middle + half));
        const dlib::full_object_detection found = model->predictor(chip, rect);
        const dlib::point_transform_affine back = dlib::inv(dlib::get_mapping_to_chip(details));
        for (unsigned long i = 0; i < found.num_parts() && i < shape.size(); ++i) {
            const dlib::dpoint at = back(dlib::dpoint(found.part(i)));
            shape[i] = {float(at.x()), float(at.y())};
        }
    }

    // The face the detector finds near `box` in the picture turned upright by `angle`, the
    // nearest one when it finds several.
    std::optional<Box> detectNear(const Box& box, double angle)
    {
        const double side = 2.2 * box.size;
        const long cells = std::max(80L, std::lround(side * kDetectorFace / (0.7 * box.size)));
        const dlib::chip_details details = uprightChip(box, angle, side, cells);
        detections.clear();
        detector(chip, detections, 0.0);
        if (detections.empty())
            return std::nullopt;
        const double middle = (cells - 1) / 2.0;
        auto centre = [](const dlib::rectangle& r) {
            return dlib::dpoint((r.left() + r.right()) / 2.0, (r.top() + r.bottom()) / 2.0);
        };
        const auto nearest = std::min_element(detections.begin(), detections.end(), [&](const auto& a, const auto& b) {
            return dlib::length(centre(a.second) - dlib::dpoint(middle, middle)) <
                   dlib::length(centre(b.second) - dlib::dpoint(middle, middle));
        });
        const dlib::dpoint at = dlib::inv(dlib::get_mapping_to_chip(details))(centre(nearest->second));
        const double size = (nearest->second.width() + nearest->second.height()) / 2.0 * side / double(cells);
        return Box{at.x(), at.y(), size};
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

    Box followedBox() const
    {
        const ShapeFrame& frame = held;
        const double c = std::cos(frame.angle), s = std::sin(frame.angle);
        return {frame.cx + frame.eyes * (boxOffsetX * c - boxOffsetY * s),
                frame.cy + frame.eyes * (boxOffsetX * s + boxOffsetY * c), frame.eyes * boxScale};
    }

    void lose()
    {
        following = false;
        framesSinceSearch = kSearchEvery;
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

    // A shape whose eyes are no larger than a few pixels or lie outside the picture is no face.
    bool inPicture(const Shape& shape) const
    {
        const ShapeFrame now = frameOf(shape);
        return now.eyes > 2.0 && now.cx >= 0 && now.cy >= 0 && now.cx < grey.nc() && now.cy < grey.nr();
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
        const double angle = held.angle;
        predictUpright(box, angle, shape);
        const bool seen = inPicture(shape) && samplePatch(shape, patch);
        if (!seen) {
            lose();
            return false;
        }
        const bool doubtful = jumped(shape) || similarity() < kSimilar;
        if (doubtful || ++framesSinceConfirm >= kConfirmEvery) {
            framesSinceConfirm = 0;
            if (auto detected = detectNear(box, angle)) {
                misses = 0;
                // The followed box stays while the detector agrees with it, so the points do not
                // jump with the detector's coarser boxes.
                const double ratio = detected->size / box.size;
                if (std::hypot(detected->cx - box.cx, detected->cy - box.cy) > 0.25 * box.size || ratio < 0.8 ||
                    ratio > 1.25) {
                    box = *detected;
                    predictUpright(box, angle, shape);
                    if (!inPicture(shape) || !samplePatch(shape, patch)) {
                        lose();
                        return false;
                    }
                    anchor(box, shape);
                }
                reference = patch;
            } else if (doubtful || ++misses >= kMissesBeforeLost) {
                lose();
                return false;
            }
        }
        hold(shape);
        last = shape;
        return true;
    }

    bool searchWhole(Shape& shape)
    {
        if (framesSinceSearch < kSearchEvery) {
            ++framesSinceSearch;
            return false;
        }
        framesSinceSearch = 1;
        const bool far = searches % kFarSearchEvery == 0;
        ++searches;
        const double side = std::min(grey.nc(), grey.nr());
        const auto found = detect(0, 0, grey.nc(), grey.nr(), side * (far ? kFarFace : kNearFace));
        if (!found)
            return false;
        predict(*found, shape);
        if (!inPicture(shape) || !samplePatch(shape, reference))
            return false;
        anchor(*found, shape);
        last = shape;
        following = true;
        framesSinceConfirm = 0;
        misses = 0;
        return true;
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
    return d->following ? d->follow(shape) : d->searchWhole(shape);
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
