#include "vcam/FolderOutput.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/vcam/VCamPictures.h"

using namespace platform::vcam;
using namespace vcamtest;

namespace {

struct Png
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

Png readPng(const std::string& path)
{
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = PNG_FORMAT_BGR;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr))
        return {};
    return out;
}

TEST(FolderOutput, WritesWhatTheDeviceWouldShowAtMostOnceASecond)
{
    const auto folder = std::filesystem::temp_directory_path() / ("vcam-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EQ(bindFolderKit((folder / "missing").string()).status, Binding::Status::FilterMissing);

    Binding binding = bindFolderKit(folder.string(), {}, {1000, false});
    ASSERT_EQ(binding.status, Binding::Status::Bound);
    Renderer& kit = *binding.renderer;
    kit.SetOutputFormat(192, 108, 30, 1, 1);
    const auto red = bottomUp(quadrants(1280, 720), 1280, 720);
    kit.SendRgb32Frame(red.data(), 1280, 720, 0);
    Png first = readPng((folder / "frame.png").string());
    ASSERT_EQ(first.width, 192);
    ASSERT_EQ(first.height, 108);
    EXPECT_TRUE(near(&first.rgb[(2 * 192 + 2) * 3 - 0], kRed));

    // A frame within the second is not written; one after it is.
    kit.SetMirror(1);
    kit.SendRgb32Frame(red.data(), 1280, 720, 0);
    EXPECT_TRUE(near(&readPng((folder / "frame.png").string()).rgb[(2 * 192 + 2) * 3], kRed));
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    kit.SendRgb32Frame(red.data(), 1280, 720, 0);
    EXPECT_TRUE(near(&readPng((folder / "frame.png").string()).rgb[(2 * 192 + 2) * 3], kGreen));
    binding.renderer.reset();
    std::filesystem::remove_all(folder);
}

} // namespace
