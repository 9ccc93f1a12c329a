#pragma once
// RGBA8 pictures read from and written to PNG files with libpng.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace viza::render {

// Rows from the top, four bytes per pixel (straight alpha, as PNG stores it).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Refuses pictures wider or higher than this, so a hostile header cannot ask for gigabytes.
inline constexpr int kMaxPictureSide = 16384;

std::expected<Picture, std::string> decodePng(std::span<const std::uint8_t> bytes);
std::expected<Picture, std::string> readPng(const std::string& path);
// Written to a temporary name and renamed, so a failure never leaves a truncated file.
std::expected<void, std::string> writePng(const std::string& path, const Picture& picture);

} // namespace viza::render
