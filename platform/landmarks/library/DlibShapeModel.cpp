#include "landmarks/library/DlibShapeModel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

namespace platform::landmarks::library::dlibface {

namespace {

// Far more than dlib's trainer writes (15 cascades of 500 trees, 5 levels deep, 400 feature
// pixels each in Debian's model), so that a file claiming more is refused before it is walked.
constexpr std::size_t kMaxCascades = 100;
constexpr std::size_t kMaxTrees = 1 << 16;
constexpr std::size_t kMaxFeatures = 1 << 16;
constexpr unsigned kMaxDepth = 16;

// The grey level at (x, y) between the four pixels around it, in a picture at least 2 x 2;
// outside the picture, black, as the predictor saw the picture's surroundings when it read them
// from a resampled chip.
float sample(const GreyView& picture, double x, double y)
{
    if (!(x >= 0 && y >= 0 && x <= double(picture.width - 1) && y <= double(picture.height - 1)))
        return 0;
    const long x0 = std::min(long(x), picture.width - 2), y0 = std::min(long(y), picture.height - 2);
    const float fx = float(x - double(x0)), fy = float(y - double(y0));
    const std::uint8_t* top = picture.pixels + y0 * picture.stride + x0;
    const std::uint8_t* bottom = top + picture.stride;
    const float upper = float(top[0]) + (float(top[1]) - float(top[0])) * fx;
    const float lower = float(bottom[0]) + (float(bottom[1]) - float(bottom[0])) * fx;
    return upper + (lower - upper) * fy;
}

bool finite(float value)
{
    return std::isfinite(value);
}

} // namespace

std::expected<ShapeModel, std::string> ShapeModel::read(const std::string& path)
{
    int version = 0;
    dlib::matrix<float, 0, 1> initial;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::unexpected("cannot read the shape predictor " + path + ": it cannot be opened");
        dlib::deserialize(version, in);
        if (version != 1)
            return std::unexpected("cannot read the shape predictor " + path + ": unknown version " +
                                   std::to_string(version));
        dlib::deserialize(initial, in);
        dlib::deserialize(forests, in);
        dlib::deserialize(anchors, in);
        dlib::deserialize(deltas, in);
    } catch (const std::exception& error) {
        return std::unexpected("cannot read the shape predictor " + path + ": " + error.what());
    }
    if (initial.size() != long(kValues))
        return std::unexpected(path + " places " + std::to_string(initial.size() / 2) +
                               " points, not the 68 of a face shape predictor");
    auto broken = [&](const std::string& why) {
        return std::unexpected("cannot read the shape predictor " + path + ": " + why);
    };
    if (forests.empty() || forests.size() > kMaxCascades || anchors.size() != forests.size() ||
        deltas.size() != forests.size())
        return broken("its cascades do not match");
    ShapeModel model;
    for (std::size_t i = 0; i < kValues; ++i) {
        model.m_mean[i] = initial(long(i));
        if (!finite(model.m_mean[i]))
            return broken("its mean shape is not finite");
    }
    const std::size_t points = kValues / 2;
    for (std::size_t i = 0; i < points; ++i) {
        model.m_meanX += model.m_mean[2 * i] / float(points);
        model.m_meanY += model.m_mean[2 * i + 1] / float(points);
    }
    for (std::size_t i = 0; i < points; ++i) {
        const float dx = model.m_mean[2 * i] - model.m_meanX, dy = model.m_mean[2 * i + 1] - model.m_meanY;
        model.m_meanSpread += dx * dx + dy * dy;
    }
    if (!(model.m_meanSpread > 0))
        return broken("its mean shape is a point");

    for (std::size_t c = 0; c < forests.size(); ++c) {
        Cascade cascade;
        const std::size_t features = anchors[c].size();
        if (features == 0 || features > kMaxFeatures || deltas[c].size() != features)
            return broken("its feature pixels do not match");
        for (std::size_t f = 0; f < features; ++f) {
            if (anchors[c][f] >= points || !finite(deltas[c][f].x()) || !finite(deltas[c][f].y()))
                return broken("a feature pixel hangs on no point");
            cascade.anchors.push_back(std::uint8_t(anchors[c][f]));
            cascade.offsets.push_back(deltas[c][f].x());
            cascade.offsets.push_back(deltas[c][f].y());
        }
        std::vector<dlib::impl::regression_tree>& trees = forests[c];
        if (trees.empty() || trees.size() > kMaxTrees)
            return broken("a cascade has no trees");
        cascade.trees = trees.size();
        const std::size_t leaves = trees.front().leaf_values.size();
        while (cascade.depth < kMaxDepth && (std::size_t(1) << cascade.depth) < leaves)
            ++cascade.depth;
        if (leaves < 2 || (std::size_t(1) << cascade.depth) != leaves)
            return broken("a tree is not full");
        cascade.splits.reserve(trees.size() * (leaves - 1));
        std::vector<float> moves;
        moves.reserve(trees.size() * leaves * kValues);
        for (const dlib::impl::regression_tree& tree : trees) {
            if (tree.leaf_values.size() != leaves || tree.splits.size() != leaves - 1)
                return broken("its trees differ in depth");
            for (const dlib::impl::split_feature& split : tree.splits) {
                if (split.idx1 >= features || split.idx2 >= features || !finite(split.thresh))
                    return broken("a split compares no feature pixel");
                cascade.splits.push_back({std::uint32_t(split.idx1), std::uint32_t(split.idx2), split.thresh});
            }
            for (const dlib::matrix<float, 0, 1>& leaf : tree.leaf_values) {
                if (leaf.size() != long(kValues))
                    return broken("a leaf moves another number of points");
                for (long i = 0; i < leaf.size(); ++i) {
                    if (!finite(leaf(i)))
                        return broken("a leaf is not finite");
                    moves.push_back(leaf(i));
                }
            }
        }
        float largest = 0;
        for (const float move : moves)
            largest = std::max(largest, std::abs(move));
        cascade.leafStep = largest > 0 ? largest / 32767.0f : 1.0f;
        cascade.leaves.reserve(moves.size());
        for (const float move : moves)
            cascade.leaves.push_back(std::int16_t(std::lround(move / cascade.leafStep)));
        // The file's trees are done with: the cascade is held once, not twice, while the rest
        // is read.
        std::vector<dlib::impl::regression_tree>().swap(trees);
        model.m_cascades.push_back(std::move(cascade));
    }
    return model;
}

void ShapeModel::place(const GreyView& picture, const Square& square, const Levels& levels, Shape& shape,
                       Scratch& scratch) const
{
    std::vector<float>& values = scratch.values;
    if (picture.width < 2 || picture.height < 2)
        return;
    std::array<float, kValues> current = m_mean;
    // The unit square onto the picture: (u, v) -> centre + side * turn * (u - 1/2, v - 1/2).
    const double c = std::cos(square.angle) * square.side, s = std::sin(square.angle) * square.side;
    auto toPicture = [&](double u, double v) {
        u -= 0.5;
        v -= 0.5;
        return std::pair{square.cx + c * u - s * v, square.cy + s * u + c * v};
    };
    const bool stretched = levels.gain != 1.0f;
    std::array<double, kValues> placed{};
    for (const Cascade& cascade : m_cascades) {
        // The turn and scale that take the mean shape closest to the shape so far (least
        // squares), which carry each feature pixel's offset with the shape.
        constexpr std::size_t points = kValues / 2;
        float cx = 0, cy = 0;
        for (std::size_t i = 0; i < points; ++i) {
            cx += current[2 * i];
            cy += current[2 * i + 1];
        }
        cx /= float(points);
        cy /= float(points);
        double dot = 0, cross = 0;
        for (std::size_t i = 0; i < points; ++i) {
            const double ax = m_mean[2 * i] - m_meanX, ay = m_mean[2 * i + 1] - m_meanY;
            const double bx = current[2 * i] - cx, by = current[2 * i + 1] - cy;
            dot += ax * bx + ay * by;
            cross += ax * by - ay * bx;
        }
        const double a = dot / m_meanSpread, b = cross / m_meanSpread;
        for (std::size_t i = 0; i < points; ++i) {
            const auto [x, y] = toPicture(current[2 * i], current[2 * i + 1]);
            placed[2 * i] = x;
            placed[2 * i + 1] = y;
        }
        // An offset (dx, dy) lands (a dx - b dy, b dx + a dy) from its point in the unit square,
        // then turned and scaled onto the picture.
        const double kxx = c * a - s * b, kxy = -(c * b + s * a);
        const double kyx = s * a + c * b, kyy = c * a - s * b;
        const std::size_t features = cascade.anchors.size();
        values.resize(features);
        for (std::size_t f = 0; f < features; ++f) {
            const double dx = cascade.offsets[2 * f], dy = cascade.offsets[2 * f + 1];
            const std::size_t anchor = cascade.anchors[f];
            float value =
                sample(picture, placed[2 * anchor] + kxx * dx + kxy * dy, placed[2 * anchor + 1] + kyx * dx + kyy * dy);
            if (stretched)
                value = std::clamp((value - levels.mean) * levels.gain + 128.0f, 0.0f, 255.0f);
            values[f] = value;
        }
        // The trees read only the feature pixels, so the leaves are found first, and summed
        // with the next ones already on their way from memory.
        const std::size_t nodes = (std::size_t(1) << cascade.depth) - 1;
        const Split* split = cascade.splits.data();
        const std::int16_t* leaves = cascade.leaves.data();
        scratch.leaves.resize(cascade.trees);
        for (std::size_t tree = 0; tree < cascade.trees; ++tree, split += nodes, leaves += (nodes + 1) * kValues) {
            std::size_t node = 0;
            for (unsigned level = 0; level < cascade.depth; ++level) {
                const Split& at = split[node];
                node = 2 * node + (values[at.first] - values[at.second] > at.threshold ? 1 : 2);
            }
            scratch.leaves[tree] = leaves + (node - nodes) * kValues;
        }
        constexpr std::size_t kAhead = 4, kLine = 64;
        std::array<std::int32_t, kValues> sum{};
        for (std::size_t tree = 0; tree < cascade.trees; ++tree) {
            if (tree + kAhead < cascade.trees) {
                const char* next = reinterpret_cast<const char*>(scratch.leaves[tree + kAhead]);
                for (std::size_t byte = 0; byte < kValues * sizeof(std::int16_t); byte += kLine)
                    __builtin_prefetch(next + byte);
            }
            const std::int16_t* leaf = scratch.leaves[tree];
            for (std::size_t i = 0; i < kValues; ++i)
                sum[i] += leaf[i];
        }
        for (std::size_t i = 0; i < kValues; ++i)
            current[i] += float(sum[i]) * cascade.leafStep;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const auto [x, y] = toPicture(current[2 * i], current[2 * i + 1]);
        shape[i] = {float(x), float(y)};
    }
}

} // namespace platform::landmarks::library::dlibface
