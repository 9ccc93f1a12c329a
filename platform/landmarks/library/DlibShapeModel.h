#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "landmarks/library/DlibFaceFinder.h"

// dlib's 68-point shape predictor, read from its file and walked here on the picture itself: a
// cascade of forests, each tree comparing the grey levels of two pixels placed relative to the
// shape so far, whose leaves move the shape. dlib's own walk reads an upright picture and
// gives whole pixels, so a tilted face had to be resampled upright into a chip first (400 x 400
// pixels on every frame, as much as the walk itself); here the pixels are read where the turned
// square puts them, and the points keep their fractions.
namespace platform::landmarks::library::dlibface {

// A grey picture: `width` x `height` bytes, rows `stride` bytes apart.
struct GreyView
{
    const std::uint8_t* pixels = nullptr;
    long stride = 0, width = 0, height = 0;
};

// Where a face is placed: a square of `side` pixels around (cx, cy), its top edge sloping by
// `angle` radians (clockwise on the screen), as the slope of a tilted head's eyes.
struct Square
{
    double cx = 0, cy = 0, side = 0, angle = 0;
};

// How the grey levels the trees compare are stretched before the walk: v -> (v - mean) * gain +
// 128, clipped to 0..255. A gain of 1 leaves them as they are.
struct Levels
{
    float mean = 128, gain = 1;
};

class ShapeModel
{
public:
    // The predictor in dlib's file at `path`, or why it is not a 68-point face shape predictor.
    // The file comes from the user's disk: every index the walk follows is checked here, so a
    // file that is no such predictor is refused instead of read past its arrays.
    static std::expected<ShapeModel, std::string> read(const std::string& path);

    // What a walk keeps between its steps, held by the caller so that no frame allocates.
    struct Scratch
    {
        std::vector<float> values;               // the grey levels of a cascade's feature pixels
        std::vector<const std::int16_t*> leaves; // the leaf each of its trees ends in
    };

    // The shape the predictor places in `square` of `picture` (at least 2 x 2 pixels), the
    // pixels it reads set to `levels`; points in the picture's pixels.
    void place(const GreyView& picture, const Square& square, const Levels& levels, Shape& shape,
               Scratch& scratch) const;

private:
    static constexpr std::size_t kValues = 2 * std::tuple_size_v<Shape>;

    struct Split
    {
        std::uint32_t first = 0, second = 0; // feature pixels compared
        float threshold = 0;                 // the first brighter than the second by more: left
    };
    // One step of the cascade: its feature pixels, each an offset from one point of the mean
    // shape (in the square's units, turned and scaled with the shape so far), and its trees,
    // all `depth` levels deep and full: `(1 << depth) - 1` splits and `1 << depth` leaves each.
    // The leaves are whole multiples of `leafStep`, a 32767th of the cascade's largest move: a
    // walk reads a leaf of each tree, 4 MB of dlib's floats a frame, and spent most of its time
    // waiting for them from memory. Rounded so, each leaf moves a point by less than a
    // thousandth of a pixel otherwise; the shape differs from the floats' as much as when its
    // box moves by a fraction of a pixel, where a tree's comparison may go the other way.
    struct Cascade
    {
        std::vector<std::uint8_t> anchors;
        std::vector<float> offsets;       // x, y of each feature pixel
        std::vector<Split> splits;        // tree after tree
        std::vector<std::int16_t> leaves; // tree after tree, leaf after leaf, kValues each
        float leafStep = 0;
        std::size_t trees = 0;
        unsigned depth = 0;
    };

    std::array<float, kValues> m_mean{}; // the mean shape, x and y of each point, in the unit square
    float m_meanX = 0, m_meanY = 0, m_meanSpread = 0;
    std::vector<Cascade> m_cascades;
};

} // namespace platform::landmarks::library::dlibface
