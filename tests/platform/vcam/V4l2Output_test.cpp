#include "vcam/V4l2Output.h"

#include <fcntl.h>
#include <linux/videodev2.h>

#include <libyuv/convert_argb.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/vcam/VCamPictures.h"

using namespace platform::vcam;
using namespace vcamtest;

namespace {

// Video nodes as files in a folder of their own; the fake kernel answers for them.
class FakeNodes
{
public:
    struct Node
    {
        std::string driver = "v4l2loopback";
        std::string card;
        std::uint32_t caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_VIDEO_CAPTURE;
    };

    FakeNodes()
    {
        root = std::filesystem::temp_directory_path() /
               ("vcam-nodes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root);
    }
    ~FakeNodes() { std::filesystem::remove_all(root); }

    void add(const std::string& name, Node node)
    {
        std::ofstream(root / name).put('\0');
        nodes[(root / name).string()] = std::move(node);
    }

    V4l2OutputOptions options()
    {
        V4l2OutputOptions o;
        o.deviceRoot = root.string();
        o.syscalls = {this, &FakeNodes::open, &FakeNodes::ioctl, &FakeNodes::write, &FakeNodes::close};
        o.idle.refresh = false;
        return o;
    }

    std::string openedFor(int fd)
    {
        const std::lock_guard lock(guard);
        return fds.count(fd) ? fds[fd] : std::string();
    }

    std::mutex guard;
    std::filesystem::path root;
    std::map<std::string, Node> nodes;
    std::map<int, std::string> fds;
    int nextFd = 100;
    std::vector<v4l2_format> formats;
    std::vector<v4l2_streamparm> parameters;
    // Whole pictures written, by node.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;
    bool failWrites = false;

private:
    static inline int counter = 0;
    static FakeNodes& self(void* context) { return *static_cast<FakeNodes*>(context); }

    static int open(void* context, const char* path, int)
    {
        FakeNodes& f = self(context);
        const std::lock_guard lock(f.guard);
        if (!f.nodes.count(path))
            return -1;
        f.fds[f.nextFd] = path;
        return f.nextFd++;
    }
    static int ioctl(void* context, int fd, unsigned long request, void* argument)
    {
        FakeNodes& f = self(context);
        const std::lock_guard lock(f.guard);
        const Node& node = f.nodes[f.fds[fd]];
        if (request == VIDIOC_QUERYCAP) {
            auto* cap = static_cast<v4l2_capability*>(argument);
            std::strncpy(reinterpret_cast<char*>(cap->driver), node.driver.c_str(), sizeof cap->driver - 1);
            std::strncpy(reinterpret_cast<char*>(cap->card), node.card.c_str(), sizeof cap->card - 1);
            cap->capabilities = node.caps | V4L2_CAP_DEVICE_CAPS;
            cap->device_caps = node.caps;
            return 0;
        }
        if (request == VIDIOC_S_FMT) {
            f.formats.push_back(*static_cast<v4l2_format*>(argument));
            return 0;
        }
        if (request == VIDIOC_S_PARM) {
            f.parameters.push_back(*static_cast<v4l2_streamparm*>(argument));
            return 0;
        }
        errno = ENOTTY;
        return -1;
    }
    static ssize_t write(void* context, int fd, const void* bytes, size_t count)
    {
        FakeNodes& f = self(context);
        const std::lock_guard lock(f.guard);
        if (f.failWrites) {
            errno = EIO;
            return -1;
        }
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        f.pictures.emplace_back(f.fds[fd], std::vector<std::uint8_t>(b, b + count));
        return ssize_t(count);
    }
    static int close(void* context, int fd)
    {
        FakeNodes& f = self(context);
        const std::lock_guard lock(f.guard);
        f.fds.erase(fd);
        return 0;
    }
};

// The colour of a YUYV picture at a pixel, back in blue, green, red.
std::array<std::uint8_t, 4> colourAt(const std::vector<std::uint8_t>& yuyv, int width, int x, int y)
{
    std::array<std::uint8_t, 8> argb{};
    const std::uint8_t* pair = &yuyv[(std::size_t(y) * width + (x & ~1)) * 2];
    libyuv::YUY2ToARGB(pair, 4, argb.data(), 8, 2, 1);
    return {argb[0], argb[1], argb[2], argb[3]};
}

// An uncompressed 24-bit BMP of one colour, rows bottom-up and padded to 4 bytes.
void writeBmp(const std::filesystem::path& path, int width, int height, Colour colour)
{
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> file(54 + stride * height, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = std::uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, std::uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &file[54 + y * stride + x * 3];
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

Binding bindWithCards(FakeNodes& nodes, std::vector<std::string>& logged)
{
    return bindV4l2Loopback(nodes.options(), [&](const std::string& line) { logged.push_back(line); });
}

TEST(V4l2Output, BindingTellsWhetherLoopbackOutputsExist)
{
    std::vector<std::string> logged;
    {
        FakeNodes nodes;
        nodes.add("video0", {"uvcvideo", "Integrated Camera", V4L2_CAP_VIDEO_CAPTURE});
        // No loopback node: the driver is not installed; the back-end itself is never missing.
        EXPECT_EQ(bindWithCards(nodes, logged).status, Binding::Status::DriverMissing);
    }
    {
        FakeNodes nodes;
        nodes.add("video3", {"v4l2loopback", "Dummy", V4L2_CAP_VIDEO_CAPTURE});
        EXPECT_EQ(bindWithCards(nodes, logged).status, Binding::Status::DriverMissing);
    }
    {
        FakeNodes nodes;
        nodes.add("video0", {"uvcvideo", "Integrated Camera", V4L2_CAP_VIDEO_CAPTURE});
        nodes.add("video4", {"v4l2loopback", "Some Output"});
        nodes.add("not-a-video", {"v4l2loopback", "Elsewhere"});
        const Binding binding = bindWithCards(nodes, logged);
        EXPECT_EQ(binding.status, Binding::Status::Bound);
        EXPECT_NE(binding.renderer, nullptr);
        // The nodes looked at are closed again.
        EXPECT_TRUE(nodes.fds.empty());
    }
}

TEST(V4l2Output, SelectsTheNodeNamedIgnoringCaseElseTheFirst)
{
    FakeNodes nodes;
    nodes.add("video10", {"v4l2loopback", "Later Output"});
    nodes.add("video2", {"v4l2loopback", "First Output"});
    nodes.add("video5", {"v4l2loopback", "orvena VIZA Virtual Camera"});
    std::vector<std::string> logged;
    Binding binding = bindWithCards(nodes, logged);
    ASSERT_EQ(binding.status, Binding::Status::Bound);
    Renderer& kit = *binding.renderer;

    EXPECT_EQ(kit.SelectDevice("ORVENA viza virtual camera"), kOk);
    ASSERT_EQ(nodes.fds.size(), 1u);
    EXPECT_EQ(nodes.fds.begin()->second, (nodes.root / "video5").string());

    EXPECT_LT(kit.SelectDevice("No Such Camera"), 0);
    ASSERT_EQ(nodes.fds.size(), 1u);
    EXPECT_EQ(nodes.fds.begin()->second, (nodes.root / "video2").string()) << "the lowest number comes first";
}

TEST(V4l2Output, SetsYuyvAtTheFormatAndFrameRateAndWritesFittedFrames)
{
    FakeNodes nodes;
    nodes.add("video1", {"v4l2loopback", "orvena VIZA Virtual Camera"});
    std::vector<std::string> logged;
    Binding binding = bindWithCards(nodes, logged);
    Renderer& kit = *binding.renderer;
    ASSERT_EQ(kit.SelectDevice("orvena VIZA Virtual Camera"), kOk);
    ASSERT_EQ(kit.SetOutputFormat(1920, 1080, 30, 1, 1), kOk);
    ASSERT_EQ(nodes.formats.size(), 1u);
    const v4l2_pix_format& pix = nodes.formats[0].fmt.pix;
    EXPECT_EQ(nodes.formats[0].type, V4L2_BUF_TYPE_VIDEO_OUTPUT);
    EXPECT_EQ(pix.pixelformat, V4L2_PIX_FMT_YUYV);
    EXPECT_EQ(pix.width, 1920u);
    EXPECT_EQ(pix.height, 1080u);
    EXPECT_EQ(pix.bytesperline, 3840u);
    ASSERT_EQ(nodes.parameters.size(), 1u);
    EXPECT_EQ(nodes.parameters[0].parm.output.timeperframe.numerator, 1u);
    EXPECT_EQ(nodes.parameters[0].parm.output.timeperframe.denominator, 30u);

    kit.SetFillMode(1);
    const auto frame = bottomUp(quadrants(1280, 720), 1280, 720);
    ASSERT_EQ(kit.SendRgb32Frame(frame.data(), 1280, 720, 0), kOk);
    kit.SetMirror(1);
    ASSERT_EQ(kit.SendRgb32Frame(frame.data(), 1280, 720, 0), kOk);
    kit.SetMirror(0);
    kit.SetFlip(1);
    ASSERT_EQ(kit.SendRgb32Frame(frame.data(), 1280, 720, 0), kOk);

    ASSERT_EQ(nodes.pictures.size(), 3u);
    for (const auto& [node, bytes] : nodes.pictures) {
        EXPECT_EQ(node, (nodes.root / "video1").string());
        ASSERT_EQ(bytes.size(), 1920u * 1080 * 2);
    }
    const auto at = [&](int picture, int x, int y) { return colourAt(nodes.pictures[picture].second, 1920, x, y); };
    EXPECT_TRUE(near(at(0, 40, 40).data(), kRed));
    EXPECT_TRUE(near(at(0, 1880, 1040).data(), kYellow));
    EXPECT_TRUE(near(at(1, 40, 40).data(), kGreen)) << "mirrored";
    EXPECT_TRUE(near(at(2, 40, 40).data(), kBlue)) << "flipped";
}

TEST(V4l2Output, ShowsTheIdlePictureAfterTheEmptyFrameAndRefusesToRename)
{
    FakeNodes nodes;
    nodes.add("video0", {"v4l2loopback", "orvena VIZA Virtual Camera"});
    std::vector<std::string> logged;
    Binding binding = bindWithCards(nodes, logged);
    Renderer& kit = *binding.renderer;
    kit.SelectDevice("orvena VIZA Virtual Camera");
    kit.SetOutputFormat(1920, 1080, 30, 1, 1);

    const auto bmp = nodes.root / "idle.bmp";
    writeBmp(bmp, 4, 2, kBlue);
    ASSERT_EQ(kit.SetIdlePicture(bmp.string()), kOk);
    ASSERT_EQ(nodes.pictures.size(), 1u) << "no live frame yet: the idle picture at once";
    EXPECT_TRUE(near(colourAt(nodes.pictures[0].second, 1920, 960, 540).data(), kBlue));

    const auto frame = quadrants(64, 36);
    kit.SendRgb32Frame(frame.data(), 64, 36, 0);
    ASSERT_EQ(kit.SendRgb24Frame(nullptr, 0, 0, 0), kOk);
    ASSERT_EQ(nodes.pictures.size(), 3u);
    EXPECT_EQ(nodes.pictures[2].second, nodes.pictures[0].second);

    EXPECT_LT(kit.SetIdlePicture(std::string(256, 'a')), 0);
    EXPECT_LT(kit.SetDeviceName("orvena VIZA Virtual Camera"), 0);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("cannot be renamed"), std::string::npos);
}

TEST(V4l2Output, KeepsShowingTheIdlePictureWhileNoLiveFrameComes)
{
    FakeNodes nodes;
    nodes.add("video0", {"v4l2loopback", "orvena VIZA Virtual Camera"});
    V4l2OutputOptions options = nodes.options();
    options.idle = {100, true};
    Binding binding = bindV4l2Loopback(options, [](const std::string&) {});
    Renderer& kit = *binding.renderer;
    kit.SelectDevice("x");
    kit.SetOutputFormat(64, 36, 30, 1, 1);
    // A file that is no BMP sets no idle picture.
    std::ofstream(nodes.root / "broken.bmp") << "BMnot really";
    EXPECT_LT(kit.SetIdlePicture((nodes.root / "broken.bmp").string()), 0);
    const auto bmp = nodes.root / "idle.bmp";
    writeBmp(bmp, 8, 8, kBlue);
    ASSERT_EQ(kit.SetIdlePicture(bmp.string()), kOk);

    const auto frame = bottomUp(quadrants(64, 36), 64, 36);
    kit.SendRgb32Frame(frame.data(), 64, 36, 0);
    const auto last = [&] {
        const std::lock_guard lock(nodes.guard);
        return nodes.pictures.back().second;
    };
    EXPECT_TRUE(near(colourAt(last(), 64, 2, 2).data(), kRed));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(near(colourAt(last(), 64, 2, 2).data(), kBlue)) << "no live frame for a while: idle again";
}

TEST(V4l2Output, AFailedWriteIsReportedOnce)
{
    FakeNodes nodes;
    nodes.add("video0", {"v4l2loopback", "orvena VIZA Virtual Camera"});
    std::vector<std::string> logged;
    Binding binding = bindWithCards(nodes, logged);
    Renderer& kit = *binding.renderer;
    kit.SelectDevice("orvena VIZA Virtual Camera");
    kit.SetOutputFormat(64, 36, 30, 1, 1);
    nodes.failWrites = true;
    const auto frame = quadrants(64, 36);
    const std::size_t before = logged.size();
    EXPECT_LT(kit.SendRgb32Frame(frame.data(), 64, 36, 0), 0);
    EXPECT_LT(kit.SendRgb32Frame(frame.data(), 64, 36, 0), 0);
    EXPECT_EQ(logged.size(), before + 1);
}

} // namespace
