#pragma once
// Pictures for the virtual camera's tests: four coloured quadrants, optionally with bands of
// another colour along two edges, as 4-byte pixels (blue, green, red, alpha).
#include <cstdint>
#include <vector>

namespace vcamtest {

struct Colour
{
    std::uint8_t b, g, r;
};

inline constexpr Colour kRed{0, 0, 255};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kBlue{255, 0, 0};
inline constexpr Colour kYellow{0, 255, 255};
inline constexpr Colour kMagenta{255, 0, 255};
inline constexpr Colour kBlack{0, 0, 0};

enum class Bands { None, LeftRight, TopBottom };

// Top-down rows; red, green above blue, yellow. Bands take an eighth of the side each.
inline std::vector<std::uint8_t> quadrants(int width, int height, Bands bands = Bands::None)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Colour c = y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kYellow);
            if ((bands == Bands::LeftRight && (x < width / 8 || x >= width - width / 8)) ||
                (bands == Bands::TopBottom && (y < height / 8 || y >= height - height / 8)))
                c = kMagenta;
            std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 255;
        }
    return pixels;
}

// The same rows, last first, as the kit takes them.
inline std::vector<std::uint8_t> bottomUp(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> out(pixels.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[std::size_t(y) * row], row, &out[std::size_t(height - 1 - y) * row]);
    return out;
}

inline bool near(const std::uint8_t* p, Colour c, int tolerance = 40)
{
    const auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(p[0], c.b) && close(p[1], c.g) && close(p[2], c.r);
}

} // namespace vcamtest
