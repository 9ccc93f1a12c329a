// Renders a model folder (moc3, PNG textures, .model3.json) headlessly to PNG pictures.
//   viza-render [--size WxH] <model-folder> <out.png>
//   viza-render --poses [--size WxH] <model-folder> <output-folder>
// With --poses it writes one picture per standard pose the model has parameters for.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/FrameworkStartup.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using viza::render::ModelScene;

struct Pose {
    const char* name;
    std::vector<std::pair<const char*, float>> values; // a value of 1e9 means the parameter's maximum
};

constexpr float kMaximum = 1e9f;

const std::vector<Pose>& standardPoses()
{
    static const std::vector<Pose> poses = {
        {"neutral", {}},
        {"head-turned", {{"ParamAngleX", kMaximum}}},
        {"eyes-closed", {{"ParamEyeLOpen", 0.0f}, {"ParamEyeROpen", 0.0f}}},
        {"mouth-open", {{"ParamMouthOpenY", kMaximum}}},
    };
    return poses;
}

void usage()
{
    std::fprintf(stderr, "usage: viza-render [--size WxH] <model-folder> <out.png>\n"
                         "       viza-render --poses [--size WxH] <model-folder> <output-folder>\n");
}

bool parseSize(const std::string& text, int& width, int& height)
{
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != 'x')
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (!end || *end != '\0' || end == rest || w < 1 || h < 1 || w > viza::render::kMaxPictureSide ||
        h > viza::render::kMaxPictureSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Sets the pose's parameters the model has; false when it has none of them.
bool applyPose(MorvexModel& model, const Pose& pose)
{
    model.LoadParameters();
    bool any = pose.values.empty();
    for (const auto& [id, value] : pose.values) {
        const MorvexId* handle = MorvexFramework::GetIdRegistry()->Intern(id);
        const std::int32_t index = model.GetParameterIndex(handle);
        if (index < 0 || index >= model.GetParameterCount())
            continue;
        model.SetParameterValue(index, value == kMaximum ? model.GetParameterMaximumValue(index) : value);
        any = true;
    }
    model.Update();
    return any;
}

int run(bool poses, int width, int height, const std::string& folder, const std::string& output)
{
    auto files = viza::render::readModelFolder(folder);
    if (!files) {
        std::fprintf(stderr, "viza-render: %s\n", files.error().c_str());
        return 1;
    }
    MorvexMoc* moc = MorvexMoc::Create(files->moc.data(), static_cast<std::uint32_t>(files->moc.size()), true);
    if (!moc) {
        std::fprintf(stderr, "viza-render: the moc3 file of %s is refused\n", folder.c_str());
        return 1;
    }
    MorvexModel* model = moc->CreateModel();
    if (!model) {
        MorvexMoc::Delete(moc);
        std::fprintf(stderr, "viza-render: no model could be made from the moc3 file\n");
        return 1;
    }
    // Repeating parameters wrap, as in the program.
    model->SetModelRepeatOverride(false);
    model->Update();
    model->SaveParameters();

    auto gpu = d3d11headless::createHeadlessDevice();
    int status = 0;
    if (FAILED(gpu.result)) {
        std::fprintf(stderr, "viza-render: no headless EGL device\n");
        status = 1;
    } else {
        viza::render::SceneOptions options;
        options.width = width;
        options.height = height;
        auto scene = ModelScene::create(gpu.device.get(), gpu.context.get(), model, files->textures, options);
        if (!scene) {
            std::fprintf(stderr, "viza-render: %s\n", scene.error().c_str());
            status = 1;
        } else {
            std::vector<std::pair<std::string, const Pose*>> jobs;
            if (poses) {
                std::error_code error;
                std::filesystem::create_directories(output, error);
                for (const Pose& pose : standardPoses())
                    jobs.emplace_back((std::filesystem::path(output) / (std::string(pose.name) + ".png")).string(),
                                      &pose);
            } else {
                jobs.emplace_back(output, &standardPoses()[0]);
            }
            for (const auto& [path, pose] : jobs) {
                if (!applyPose(*model, *pose)) {
                    std::printf("viza-render: %s skipped, the model has none of its parameters\n", pose->name);
                    continue;
                }
                (*scene)->draw();
                const auto written = viza::render::writePng(path, (*scene)->read());
                if (!written) {
                    std::fprintf(stderr, "viza-render: %s\n", written.error().c_str());
                    status = 1;
                    break;
                }
                std::printf("%s\n", path.c_str());
            }
            delete *scene;
        }
        ModelScene::Renderer::ReleaseAllDeviceInfo();
    }
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    bool poses = false;
    int width = 1024;
    int height = 1024;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--poses") {
            poses = true;
        } else if (arg == "--size" && i + 1 < argc) {
            if (!parseSize(argv[++i], width, height)) {
                std::fprintf(stderr, "viza-render: --size wants WxH with sides 1..%d\n", viza::render::kMaxPictureSide);
                return 2;
            }
        } else if (arg.starts_with("--")) {
            usage();
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        usage();
        return 2;
    }
    if (!Vexalo::Orvena::Framework::startFramework()) {
        std::fprintf(stderr, "viza-render: the model framework did not start\n");
        return 1;
    }
    const int status = run(poses, width, height, positional[0], positional[1]);
    Vexalo::Orvena::Framework::disposeFramework();
    return status;
}
