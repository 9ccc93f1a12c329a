#pragma once
// An RGBA picture in memory, kept premultiplied in floats while it is drawn, and its PNG form.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace demo {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// 8-bit colour written as 0xRRGGBB, with an alpha in 0..1.
inline Colour rgb(uint32_t hex, float alpha = 1.0f)
{
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
            float(hex & 0xff) / 255.0f, alpha};
}

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Premultiplied colour of a pixel.
    Colour& at(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Colour& at(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Draws a straight-alpha colour over a pixel with the given coverage.
    void blendOver(int x, int y, Colour straight, float coverage);

    // Bilinear sample at texture coordinates (0..1, v downwards), premultiplied.
    Colour sample(float u, float v) const;

    // Gives fully transparent pixels the colour of their nearest drawn neighbour, so a renderer
    // that filters straight-alpha texels shows no dark fringe around the shapes.
    void bleedEdges(int passes);

    // 8-bit straight RGBA rows, top row first.
    std::vector<uint8_t> toStraightRgba8() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
    // Straight colours given to transparent pixels by bleedEdges().
    std::vector<Colour> bleed_;
    std::vector<uint8_t> bleedKnown_;
};

// Writes an 8-bit RGBA PNG; the error text names the file.
std::expected<void, std::string> writePng(const std::string& path, const Image& image);

// Reads any PNG as 8-bit RGBA (straight alpha, top row first).
struct Rgba8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
std::expected<Rgba8, std::string> readPng(const std::string& path);

}  // namespace demo
