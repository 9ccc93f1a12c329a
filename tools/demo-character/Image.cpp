#include "demo-character/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <png.h>

namespace demo {

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), Colour{0, 0, 0, 0})
{
}

void Image::blendOver(int x, int y, Colour c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    Colour& d = at(x, y);
    d.r = c.r * a + d.r * (1.0f - a);
    d.g = c.g * a + d.g * (1.0f - a);
    d.b = c.b * a + d.b * (1.0f - a);
    d.a = a + d.a * (1.0f - a);
}

Colour Image::sample(float u, float v) const
{
    const float fx = std::clamp(u * float(width_) - 0.5f, 0.0f, float(width_ - 1));
    const float fy = std::clamp(v * float(height_) - 0.5f, 0.0f, float(height_ - 1));
    const int x0 = int(fx);
    const int y0 = int(fy);
    const int x1 = std::min(x0 + 1, width_ - 1);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    auto mix = [](const Colour& a, const Colour& b, float t) {
        return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                      a.a + (b.a - a.a) * t};
    };
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

void Image::bleedEdges(int passes)
{
    // Colour carried by each pixel, straight alpha; transparent pixels start without one.
    std::vector<Colour> straight(pixels_.size());
    std::vector<uint8_t> known(pixels_.size(), 0);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Colour& p = pixels_[i];
        if (p.a > 0.0f) {
            straight[i] = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
            known[i] = 1;
        }
    }
    // Each pass gives a colour to the transparent pixels next to coloured ones; only that
    // frontier is visited, not the whole (mostly empty) atlas.
    std::vector<uint8_t> queued(pixels_.size(), 0);
    std::vector<size_t> frontier;
    auto queueNeighbours = [&](size_t i) {
        const int x = int(i % size_t(width_));
        const int y = int(i / size_t(width_));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
                    continue;
                const size_t j = size_t(ny) * size_t(width_) + size_t(nx);
                if (!known[j] && !queued[j]) {
                    queued[j] = 1;
                    frontier.push_back(j);
                }
            }
        }
    };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        if (known[i])
            queueNeighbours(i);
    }
    for (int pass = 0; pass < passes && !frontier.empty(); ++pass) {
        std::vector<size_t> current = std::move(frontier);
        frontier.clear();
        for (size_t i : current) {
            const int x = int(i % size_t(width_));
            const int y = int(i / size_t(width_));
            Colour sum{0, 0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
                        continue;
                    const size_t j = size_t(ny) * size_t(width_) + size_t(nx);
                    if (!known[j])
                        continue;
                    sum.r += straight[j].r;
                    sum.g += straight[j].g;
                    sum.b += straight[j].b;
                    ++n;
                }
            }
            if (n > 0)
                straight[i] = {sum.r / float(n), sum.g / float(n), sum.b / float(n), 0.0f};
        }
        // Colours of this pass count only from the next pass on, as in a full sweep.
        for (size_t i : current)
            known[i] = 1;
        for (size_t i : current)
            queueNeighbours(i);
    }
    bleed_ = std::move(straight);
    bleedKnown_ = std::move(known);
}

std::vector<uint8_t> Image::toStraightRgba8() const
{
    std::vector<uint8_t> out(pixels_.size() * 4);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Colour& p = pixels_[i];
        Colour s{0, 0, 0, 0};
        if (p.a > 0.0f)
            s = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
        else if (!bleedKnown_.empty() && bleedKnown_[i])
            s = {bleed_[i].r, bleed_[i].g, bleed_[i].b, 0.0f};
        out[i * 4 + 0] = byte(s.r);
        out[i * 4 + 1] = byte(s.g);
        out[i * 4 + 2] = byte(s.b);
        out[i * 4 + 3] = byte(s.a);
    }
    return out;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::expected<void, std::string> writePng(const std::string& path, const Image& image)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return std::unexpected("[writePng] cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("[writePng] out of memory for " + path);
    }
    const std::vector<uint8_t> rgba = image.toStraightRgba8();
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(image.width()) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("[writePng] cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0)
        return std::unexpected("[writePng] cannot write " + path);
    return {};
}

std::expected<Rgba8, std::string> readPng(const std::string& path)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::unexpected("[readPng] cannot open " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::unexpected("[readPng] out of memory for " + path);
    }
    Rgba8 result;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::unexpected("[readPng] not a readable PNG: " + path);
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    result.width = int(png_get_image_width(png, info));
    result.height = int(png_get_image_height(png, info));
    result.pixels.resize(size_t(result.width) * size_t(result.height) * 4);
    rows.resize(size_t(result.height));
    for (int y = 0; y < result.height; ++y)
        rows[size_t(y)] = result.pixels.data() + size_t(y) * size_t(result.width) * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace demo
