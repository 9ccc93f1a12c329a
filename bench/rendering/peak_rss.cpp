// Peak resident memory of a process that draws one model at 1080p for a few frames: the demo
// character beside a one-quad model, each in a process of its own so that neither sees the
// other's peak. Prints both figures and their ratio.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "moc3writer/Moc3Writer.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;

// Draws three frames of the model and returns 0 when it could. The decoded textures are let
// go once they are on the device, as a program does with its atlas after the upload.
int drawFrames(const std::uint8_t* bytes, std::uint32_t size, std::vector<viza::render::Picture> textures)
{
    d3d11headless::HeadlessDevice gpu = d3d11headless::createHeadlessDevice();
    MorvexMoc* moc = MorvexMoc::Create(bytes, size, true);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (!model)
        return 1;
    model->Update();
    viza::render::SceneOptions options;
    options.width = 1920;
    options.height = 1080;
    auto scene = viza::render::ModelScene::create(gpu.device.get(), gpu.context.get(), model, textures, options);
    if (!scene)
        return 1;
    std::unique_ptr<viza::render::ModelScene> owned(*scene);
    std::vector<viza::render::Picture>().swap(textures);
    for (int frame = 0; frame < 3; ++frame) {
        model->Update();
        owned->draw();
        owned->readBack();
    }
    owned.reset();
    Rendering::MorvexRenderer_D3D11::ReleaseAllDeviceInfo();
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
    return 0;
}

const std::filesystem::path& demoFolder()
{
    static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "viza-bench-rss-demo";
    return folder;
}

// The folder is written by the parent, so the child's peak is the drawing's, not the painting's.
bool writeDemo()
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    return rig && demo::writeModelFolder(demo::demoCharacter(), *rig, demoFolder().string());
}

int drawDemo()
{
    auto files = viza::render::readModelFolder(demoFolder().string());
    if (!files)
        return 1;
    return drawFrames(files->moc.data(), static_cast<std::uint32_t>(files->moc.size()), std::move(files->textures));
}

int drawQuad()
{
    moc3::Model model;
    model.parts.push_back({.id = "PartRoot"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshQuad", "PartRoot", 0.5f));
    const moc3::Moc3Image image = moc3::writeMoc3(model, {.version = 4});
    viza::render::Picture texture;
    texture.width = texture.height = 8;
    texture.rgba.assign(8 * 8 * 4, 200);
    return drawFrames(image.data(), image.size32(), {texture});
}

// Runs this program again for one model and reads the child's peak resident size in KiB.
long peakOf(const char* self, const char* which)
{
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, which, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2) {
        // The drawing processes stay quiet; only the figures are printed.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        Vexalo::Orvena::Framework::startFramework();
        if (std::strcmp(argv[1], "demo") == 0)
            return drawDemo();
        if (std::strcmp(argv[1], "quad") == 0)
            return drawQuad();
        return 2;
    }
    if (!writeDemo()) {
        std::fprintf(stderr, "peak_rss: the demo character could not be written\n");
        return 1;
    }
    const long demoPeak = peakOf(argv[0], "demo");
    const long quadPeak = peakOf(argv[0], "quad");
    if (demoPeak <= 0 || quadPeak <= 0) {
        std::fprintf(stderr, "peak_rss: a drawing process failed\n");
        return 1;
    }
    std::printf("peak RSS, 1080p, three frames: demo character %.1f MiB, one quad %.1f MiB, ratio %.2f\n",
                demoPeak / 1024.0, quadPeak / 1024.0, static_cast<double>(demoPeak) / static_cast<double>(quadPeak));
    return 0;
}
