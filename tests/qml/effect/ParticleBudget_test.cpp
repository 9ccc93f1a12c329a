// The particle budget of a scene: a document is fitted as a whole, an edit lowers only the
// system being edited, and what stays within the budget is left as it is.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectDocument.h"
#include "qml/effect/ParticleBudget.h"

using namespace Vexalo::Orvena::Viza::Qml;

namespace {

// The three targets of one scene, children of it as a scene's are.
struct Scene
{
    QObject scene;
    Effect* background = new Effect(&scene);
    Effect* model = new Effect(&scene);
    Effect* overall = new Effect(&scene);

    EffectTargets targets() const { return {background, model, overall}; }
    double live() const
    {
        double sum = 0;
        for (const EffectLayer* particle : particleSystems(targets()))
            sum += liveParticles(*particle);
        return sum;
    }
};

QJsonObject particle(double amount, double life)
{
    return {{"amount", QJsonObject{{"value", amount}}}, {"life", QJsonObject{{"value", life}}}};
}

// A document whose every target holds `layers` particle layers of `perLayer` systems each.
QJsonObject particleDocument(int layers, int perLayer, double amount, double life)
{
    QJsonArray systems;
    for (int i = 0; i < perLayer; ++i)
        systems.append(particle(amount, life));
    QJsonArray shaders;
    for (int i = 0; i < layers; ++i)
        shaders.append(
            QJsonObject{{"id", "EditableParticle"}, {"enabled", true}, {"value", QJsonObject{{"Particles", systems}}}});
    const QJsonObject target{{"shaderEffect", shaders}};
    return {{"background", target}, {"model", target}, {"overall", target}};
}

EffectLayer* firstSystem(Effect* target)
{
    auto* layer = qobject_cast<EditableParticleLayer*>(target->shaderEffect()->list().value(0));
    return layer ? layer->layer(layer->parameterNames().value(0)) : nullptr;
}

} // namespace

TEST(ParticleBudgetTest, AHostilePresetLoadsWithinTheBudgetWithOneWarning)
{
    Scene s;
    FrameworkTest::LogCapture log;
    applyEffectJson(particleDocument(ShaderEffect::maxImportedShaders, EditableParticleLayer::maxParticles, 100, 20000),
                    s.targets());

    const QList<EffectLayer*> systems = particleSystems(s.targets());
    ASSERT_EQ(systems.size(), 3 * 10 * 64);
    EXPECT_LE(s.live(), sceneParticleBudget * (1 + 1e-9));
    EXPECT_GT(s.live(), sceneParticleBudget * 0.99) << "the budget is used, not thrown away";
    EXPECT_EQ(log.count(QtWarningMsg, "3840000 live particles"), 1);
    // One factor for all: every system keeps its share, the rate at its least, the life shortened.
    for (const EffectLayer* system : systems) {
        EXPECT_EQ(system->getParameter("amount").toDouble(), 1.0);
        EXPECT_NEAR(system->getParameter("life").toDouble(), 2000.0 * 20000 / 3840000 * 1000, 1e-6);
    }
}

TEST(ParticleBudgetTest, PresetsWithinTheBudgetLoadUnchanged)
{
    const struct
    {
        const char* what;
        QJsonObject document;
    } cases[] = {
        {"the defaults of a new system", particleDocument(1, 3, 10, 8000)},
        {"a busy preset", particleDocument(2, 10, 50, 6000)},
        {"just at the budget", particleDocument(1, 10, 100, 20000000.0 / 30 / 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        FrameworkTest::LogCapture log;
        applyEffectJson(c.document, s.targets());
        EXPECT_EQ(log.count(QtWarningMsg, "live particles"), 0);
        for (const EffectLayer* system : particleSystems(s.targets())) {
            const QJsonObject wanted = c.document["overall"]["shaderEffect"][0]["value"]["Particles"][0].toObject();
            EXPECT_EQ(system->getParameter("amount"), wanted["amount"]["value"]);
            EXPECT_EQ(system->getParameter("life"), wanted["life"]["value"]);
        }
    }
}

TEST(ParticleBudgetTest, AnEditOverTheBudgetLowersOnlyTheEditedSystem)
{
    Scene s;
    // Ten systems of the background at the editors' maxima fill the budget.
    auto* full = qobject_cast<EditableParticleLayer*>(s.background->shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(full, nullptr);
    for (int i = 0; i < 10; ++i) {
        full->addParticle();
        EffectLayer* system = full->layer(QString::number(i + 1));
        ASSERT_NE(system, nullptr);
        system->setParameter("amount", QJsonValue(100));
        system->setParameter("life", QJsonValue(20000));
    }
    EXPECT_DOUBLE_EQ(s.live(), 20000);

    // A new system in another target finds no room left.
    auto* other = qobject_cast<EditableParticleLayer*>(s.model->shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(other, nullptr);
    other->addParticle();
    EffectLayer* added = firstSystem(s.model);
    ASSERT_NE(added, nullptr);
    EXPECT_LE(liveParticles(*added), 0.01);

    // Room made in the background is what the edited system may take, and no more.
    full->layer("1")->setParameter("amount", QJsonValue(50));
    added->setParameter("life", QJsonValue(20000));
    added->setParameter("amount", QJsonValue(100));
    EXPECT_NEAR(liveParticles(*added), 1000, 1e-6);
    EXPECT_NEAR(s.live(), 20000, 1e-6);
    EXPECT_EQ(full->layer("2")->getParameter("amount").toDouble(), 100) << "the others keep their values";
    EXPECT_EQ(full->layer("1")->getParameter("amount").toDouble(), 50);
}
