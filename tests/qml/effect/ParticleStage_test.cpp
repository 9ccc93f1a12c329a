// The costliest particle presets on a stage of the main window's size, with the three targets'
// stacks composed as the main window composes them: the stage goes on drawing while they play,
// and the memory they held is given back once the effect is replaced.
#include <algorithm>

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtQuickParticles/private/qquickparticlesystem_p.h>
#include <gtest/gtest.h>

#include "PixelScene.h"
#include "qml/effect/EffectDocument.h"
#include "qml/effect/ParticleBudget.h"
#include "support/FrameCounter.h"

using namespace EffectPixels;
using namespace Vexalo::Orvena::Viza::Qml;

namespace {

// What the resident memory may stay above where it was once a preset is replaced: what the first
// showing of a kind of system makes stays (the engine's types, the drawing's programs).
constexpr double memoryMargin = 128;

// The process's resident memory in MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

QJsonObject layerOf(const QJsonObject& system, int systems)
{
    QJsonArray list;
    for (int i = 0; i < systems; ++i)
        list.append(system);
    return {{"id", "EditableParticle"}, {"enabled", true}, {"value", QJsonObject{{"Particles", list}}}};
}

QJsonObject particle(double amount, double life, double size, double sizeVariation, double turbulence)
{
    return {{"amount", QJsonObject{{"value", amount}}}, {"life", QJsonObject{{"value", life}}},
            {"size", QJsonObject{{"value", size}}},     {"sizeVariation", QJsonObject{{"value", sizeVariation}}},
            {"velocityY", QJsonObject{{"value", 150}}}, {"turbulance", QJsonObject{{"value", turbulence}}}};
}

QJsonObject document(const QJsonObject& background, const QJsonObject& model, const QJsonObject& overall)
{
    QJsonObject result;
    const std::pair<const char*, const QJsonObject*> targets[] = {
        {"background", &background}, {"model", &model}, {"overall", &overall}};
    for (const auto& [name, layer] : targets) {
        if (!layer->isEmpty())
            result.insert(QLatin1String(name), QJsonObject{{"shaderEffect", QJsonArray{*layer}}});
    }
    return result;
}

// The three targets' stacks over a background picture, composed as the main window composes
// them: the overall stack over the background's and the model's.
class ParticleStageTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
        scene = std::make_unique<PixelScene>(QSize(1920, 1080));
        scene->addPicture("input", flatPicture(1920, 1080, QColor(20, 40, 80)));
        ASSERT_TRUE(scene->load(R"(
Item {
    id: root
    width: 1920; height: 1080
    property QtObject background: null
    property QtObject model: null
    property QtObject overall: null
    Image { id: picture; anchors.fill: parent; source: "image://fixture/input"; smooth: false }
    LayerManager { id: backgroundStack; anchors.fill: parent; targetType: "background"; sourceList: [picture]; cpp: root.background }
    Item { id: modelPicture; anchors.fill: parent }
    LayerManager { id: modelStack; anchors.fill: parent; targetType: "model"; sourceList: [modelPicture]; cpp: root.model }
    LayerManager { anchors.fill: parent; targetType: "overall"; sourceList: [backgroundStack, modelStack]; cpp: root.overall }
})"));
        const std::pair<const char*, Effect*> targets[] = {
            {"background", &background}, {"model", &model}, {"overall", &overall}};
        for (const auto& [name, target] : targets) {
            target->shaderEffect()->setEnabled(true);
            scene->rootItem()->setProperty(name, QVariant::fromValue<QObject*>(target));
        }
    }
    EffectTargets targets() { return {&background, &model, &overall}; }
    // Whether the stage draws that many more frames within the limit of a loaded machine.
    bool drawsFrames(int frames)
    {
        viza_test::FrameCounter swapped(&scene->window);
        QElapsedTimer clock;
        clock.start();
        while (swapped.count() < frames && clock.elapsed() < 120000) {
            scene->window.requestUpdate();
            QTest::qWait(20);
        }
        return swapped.count() >= frames;
    }

    QObject parent;
    Effect background{&parent};
    Effect model{&parent};
    Effect overall{&parent};
    std::unique_ptr<PixelScene> scene;
};

} // namespace

TEST_F(ParticleStageTest, CostlyPresetsKeepTheStageDrawingAndGiveTheirMemoryBackOnceReplaced)
{
    const QJsonObject hostile = layerOf(particle(2000, 20000, 24, 5, 20), EditableParticleLayer::maxParticles);
    const QJsonObject maxima = layerOf(particle(100, 20000, 500, 500, 200), EditableParticleLayer::maxParticles);
    const struct
    {
        const char* what;
        QJsonObject document;
    } cases[] = {
        {"one overall layer of 64 systems of 2000 a second for 20 s at size 24", document({}, {}, hostile)},
        {"a layer of 64 systems at the editors' maxima in each of the three targets", document(maxima, maxima, maxima)},
    };
    // What the stage holds with one ordinary system, once everything it draws with is made.
    const QJsonObject plain = document({}, {}, layerOf(particle(10, 8000, 10, 5, 20), 1));
    applyEffectJson(plain, targets());
    ASSERT_TRUE(drawsFrames(10));
    const double before = residentMiB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        applyEffectJson(c.document, targets());
        EXPECT_TRUE(drawsFrames(10)) << "the stage stopped drawing as the preset loaded";

        // Once every system has played a whole life its sky is as full as it gets: the stage
        // still draws, and the systems hold no more particles than the scene's budget.
        const QList<QQuickParticleSystem*> systems = scene->rootItem()->findChildren<QQuickParticleSystem*>();
        ASSERT_EQ(systems.size(), sceneParticleSystemBudget);
        const auto played = [&] {
            return std::all_of(systems.begin(), systems.end(),
                               [](const QQuickParticleSystem* system) { return system->timeInt > 20000; });
        };
        EXPECT_TRUE(QTest::qWaitFor(played, 180000)) << "the systems' clocks did not run";
        EXPECT_TRUE(drawsFrames(20)) << "the stage stopped drawing with its sky full";
        int held = 0;
        for (const QQuickParticleSystem* system : systems)
            held += system->particleCount;
        EXPECT_LE(held, sceneParticleBudget) << "the systems hold places for more particles than the budget";
        const double playing = residentMiB();

        // Replaced by one system, the stage draws again and the others' memory is given back.
        applyEffectJson(plain, targets());
        EXPECT_TRUE(drawsFrames(10)) << "the stage did not come back";
        const bool givenBack = QTest::qWaitFor([&] { return residentMiB() <= before + memoryMargin; }, 60000);
        EXPECT_TRUE(givenBack) << "resident " << residentMiB() << " MiB, " << before << " before and " << playing
                               << " with the preset";
    }
}
