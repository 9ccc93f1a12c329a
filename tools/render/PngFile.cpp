#include "render/PngFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <png.h>

namespace viza::render {

std::expected<Picture, std::string> decodePng(std::span<const std::uint8_t> bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::unexpected(std::string("not a readable PNG: ") + image.message);
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
        png_image_free(&image);
        return std::unexpected("PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " is outside 1.." + std::to_string(kMaxPictureSide));
    }
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        return std::unexpected("PNG data is damaged: " + message);
    }
    return picture;
}

std::expected<Picture, std::string> readPng(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::unexpected("cannot read " + path + ": " + error.message());
    // A PNG of the largest accepted size compresses far below this.
    if (size > (std::uintmax_t{256} << 20))
        return std::unexpected(path + " is larger than 256 MiB");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return std::unexpected("cannot read " + path);
    auto picture = decodePng(bytes);
    if (!picture)
        return std::unexpected(path + ": " + picture.error());
    return picture;
}

std::expected<void, std::string> writePng(const std::string& path, const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    const std::string temporary = path + ".part";
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        const std::string message = image.message;
        std::remove(temporary.c_str());
        return std::unexpected("cannot write " + path + ": " + message);
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return std::unexpected("cannot write " + path + ": " + error.message());
    }
    return {};
}

} // namespace viza::render
