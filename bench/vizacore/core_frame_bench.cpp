// One frame of the live core with the demo character: three synthetic tracking sources push
// their values, the core runs its frame (buffers read and merged into the model's source values),
// beside the SDK's own update of the same character in the same run, so the share of each
// layer can be read off.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/rooms/CollaborationManager.h"
#include "plugin/ApiPluginManager.h"
#include "script/ScriptManager.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"

namespace {

using namespace Vexalo::Orvena;
using Vexalo::Morvex::Framework::MorvexMoc;
using Vexalo::Morvex::Framework::MorvexModel;

constexpr qint64 kFrameTicks = 166'667; // 60 Hz in 100-ns ticks

std::string demoMocBytes()
{
    const auto folder = std::filesystem::temp_directory_path() / "viza-bench-core-demo";
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
    if (!written)
        return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".moc3") {
            std::ifstream in(entry.path(), std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return {};
}

// Three sources the size of the program's own: a camera face (15 values), a phone (the next 52
// registered attributes) and hands (the rest). As the program's sources do, each pushes rows by
// a fixed layout of its ids. Their values
// for a cycle of frames are made before the timed loop, so the loop measures the core and not
// the making of the values. A source pushes values it has just made, which the cache still
// holds: the cycle is short enough for all of them to stay there, so the loop does not measure
// fetching them from memory either.
struct Sources
{
    static constexpr int kFrames = 8;

    Sources()
    {
        const auto attributes = Framework::SourceAttributes::attributes();
        for (qsizetype i = 0; i < attributes.size(); ++i)
            ids.append(attributes[i].id);
        const auto faceLayout = std::make_shared<const Framework::SourceLayout>(ids.mid(0, 15));
        const auto phoneLayout = std::make_shared<const Framework::SourceLayout>(ids.mid(15, 52));
        const auto handsLayout = std::make_shared<const Framework::SourceLayout>(ids.mid(67));
        for (int frame = 0; frame < kFrames; ++frame) {
            Frame& values = frames[frame];
            values.face = Framework::SourceRow(faceLayout);
            values.phone = Framework::SourceRow(phoneLayout);
            values.hands = Framework::SourceRow(handsLayout);
            const float value = std::sin(0.8f * float(frame)) * 0.5f + 0.5f;
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                if (i < 15)
                    values.face.set(i, value);
                else if (i < 67)
                    values.phone.set(i - 15, value);
                else
                    values.hands.set(i - 67, value);
            }
        }
    }
    struct Frame
    {
        Framework::SourceRow face, phone, hands;
    };
    const Frame& at(int frame) const { return frames[frame % kFrames]; }
    Frame frames[kFrames];
    QList<QString> ids;
};

void BM_CoreFrameThreeSources(benchmark::State& state)
{
    qint64 now = 1'700'000'000'000LL * 10000;
    const auto previous = Framework::TrackingClock::setSource([&now] { return now; });
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    auto* scene = new Viza::Scene(core.sceneManager());
    auto* model = new Viza::Model(scene, false, scene);
    Sources sources;
    qint64 frameNs = 1;
    int frame = 0;
    const QString face = QStringLiteral("Face1"), phone = QStringLiteral("Mobile1"), hands = QStringLiteral("Hands1");
    for (auto _ : state) {
        const Sources::Frame& values = sources.at(frame++);
        model->pushSourceRow(face, values.face, {now, 1.0f, std::nullopt});
        model->pushSourceRow(phone, values.phone, {now, 1.0f, std::nullopt});
        model->pushSourceRow(hands, values.hands, {now, 1.0f, std::nullopt});
        core.update(frameNs);
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
        benchmark::DoNotOptimize(model->sourceValues());
    }
    state.counters["attributes"] = double(sources.ids.size());
    Framework::TrackingClock::setSource(previous);
}
BENCHMARK(BM_CoreFrameThreeSources)->Unit(benchmark::kMicrosecond);

// The demo character's folder, written once; empty when it cannot be.
QString demoModelJson()
{
    static const QString path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-core-live-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig)
            return QString();
        const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
        return written ? QString::fromStdString(*written) : QString();
    }();
    return path;
}

// One whole core frame with the demo character loaded as a live model (its default
// connections), driven by the three sources: buffers, merge, live settings, object layer and
// the SDK update together.
void BM_CoreFrameDemoCharacterLive(benchmark::State& state)
{
    const QString modelJson = demoModelJson();
    if (modelJson.isEmpty()) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    qint64 now = 1'700'000'000'000LL * 10000;
    const auto previous = Framework::TrackingClock::setSource([&now] { return now; });
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    auto* scene = new Viza::Scene(core.sceneManager());
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    if (!added) {
        state.SkipWithError("the demo character did not load");
        Framework::TrackingClock::setSource(previous);
        return;
    }
    Viza::Model* model = *added;
    Sources sources;
    qint64 frameNs = 1;
    int frame = 0;
    const QString face = QStringLiteral("Face1"), phone = QStringLiteral("Mobile1"), hands = QStringLiteral("Hands1");
    for (auto _ : state) {
        const Sources::Frame& values = sources.at(frame++);
        model->pushSourceRow(face, values.face, {now, 1.0f, std::nullopt});
        model->pushSourceRow(phone, values.phone, {now, 1.0f, std::nullopt});
        model->pushSourceRow(hands, values.hands, {now, 1.0f, std::nullopt});
        core.update(frameNs);
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
    }
    Framework::TrackingClock::setSource(previous);
}
BENCHMARK(BM_CoreFrameDemoCharacterLive)->Unit(benchmark::kMicrosecond);

// The object layer's update of the same live model alone (motions, physics, pose, core update),
// without tracking inputs or live settings: the frame above less this is the live layer's share.
void BM_ObjectLayerUpdateDemoCharacter(benchmark::State& state)
{
    const QString modelJson = demoModelJson();
    if (modelJson.isEmpty()) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    auto* scene = new Viza::Scene(core.sceneManager());
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    if (!added) {
        state.SkipWithError("the demo character did not load");
        return;
    }
    Framework::Model* model = *added;
    for (auto _ : state)
        model->update(kFrameTicks * 100, 60.0f);
}
BENCHMARK(BM_ObjectLayerUpdateDemoCharacter)->Unit(benchmark::kMicrosecond);

// The SDK's own update of the same character with every parameter moving each frame, as the
// live frame moves them: the floor of the frame above. The values of a cycle of frames are
// made before the timed loop.
void BM_SdkUpdateDemoCharacter(benchmark::State& state)
{
    static const std::string bytes = demoMocBytes();
    if (bytes.empty()) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    MorvexMoc* moc = MorvexMoc::Create(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       std::uint32_t(bytes.size()), true);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (!model) {
        state.SkipWithError("the demo character's moc did not load");
        MorvexMoc::Delete(moc);
        return;
    }
    const int parameters = model->GetParameterCount();
    std::vector<float> values(static_cast<std::size_t>(Sources::kFrames) * std::size_t(std::max(parameters, 0)));
    for (int frame = 0; frame < Sources::kFrames; ++frame) {
        const float t = std::sin(0.8f * float(frame)) * 0.5f + 0.5f;
        for (int p = 0; p < parameters; ++p) {
            const float low = model->GetParameterMinimumValue(p);
            const float high = model->GetParameterMaximumValue(p);
            values[std::size_t(frame) * std::size_t(parameters) + std::size_t(p)] = low + (high - low) * t;
        }
    }
    int frame = 0;
    for (auto _ : state) {
        const float* row = values.data() + std::size_t(frame++ % Sources::kFrames) * std::size_t(parameters);
        for (int p = 0; p < parameters; ++p)
            model->SetParameterValue(p, row[p]);
        model->Update();
    }
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
}
BENCHMARK(BM_SdkUpdateDemoCharacter)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    // The core's frame as the program has it: with the managers above the core installed.
    Viza::CoreParts parts;
    parts.collaborationManager = &Viza::createCollaborationManager;
    parts.apiPluginManager = &Viza::createApiPluginManager;
    parts.scriptManager = &Viza::createScriptManager;
    parts.collaborationReceiveSource = &Viza::createCollaborationReceiveSource;
    Viza::CoreParts::install(parts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    return 0;
}
