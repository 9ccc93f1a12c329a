#include "vcam/FolderOutput.h"

#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace platform::vcam {
namespace {

class FolderRenderer final : public DeviceRenderer
{
public:
    FolderRenderer(std::string folder, LogSink log, IdleOptions idle)
        : DeviceRenderer(std::move(log), idle),
          folder(std::move(folder))
    {}

    ~FolderRenderer() override { stopIdle(); }

    int SelectDevice(const std::string&) override { return kOk; }
    int SetDeviceName(const std::string&) override { return kOk; }

protected:
    int configure(int, int, int) override { return kOk; }

    int show(const PictureView& picture, bool) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (written && now - lastWrite < std::chrono::seconds(1))
            return kOk;
        const std::filesystem::path target = std::filesystem::path(folder) / "frame.png";
        const std::filesystem::path partial = std::filesystem::path(folder) / ".frame.png.part";
        if (!writePng(partial.string(), picture))
            return kFailed;
        std::error_code error;
        std::filesystem::rename(partial, target, error);
        if (error)
            return kFailed;
        written = true;
        lastWrite = now;
        return kOk;
    }

private:
    std::string folder;
    bool written = false;
    std::chrono::steady_clock::time_point lastWrite;
};

} // namespace

bool writePng(const std::string& path, const PictureView& picture)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(std::size_t(picture.width) * 3);
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y) {
            const int stored = picture.invert ? picture.height - 1 - y : y;
            const std::uint8_t* in = picture.pixels + std::ptrdiff_t(stored) * picture.stride;
            for (int x = 0; x < picture.width; ++x) {
                row[std::size_t(x) * 3 + 0] = in[x * 4 + 2];
                row[std::size_t(x) * 3 + 1] = in[x * 4 + 1];
                row[std::size_t(x) * 3 + 2] = in[x * 4 + 0];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

Binding bindFolderKit(const std::string& folder, LogSink log, IdleOptions idle)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return {Binding::Status::FilterMissing, nullptr};
    return {Binding::Status::Bound, std::make_shared<FolderRenderer>(folder, std::move(log), idle)};
}

} // namespace platform::vcam
