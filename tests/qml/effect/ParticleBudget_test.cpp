// The particle budget of a scene: a document is fitted as a whole, an edit lowers only the
// system being edited, what stays within the budget is left as it is, and systems past the
// scene's bound are kept as they came but not built.
#include <QJsonArray>
#include <QSignalSpy>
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

QJsonArray savedParticles(const EditableParticleLayer& layer)
{
    return layer.exportObj().value("value").toObject().value("Particles").toArray();
}

EffectLayer* firstSystem(Effect* target)
{
    auto* layer = qobject_cast<EditableParticleLayer*>(target->shaderEffect()->list().value(0));
    return layer ? layer->layer(layer->parameterNames().value(0)) : nullptr;
}

} // namespace

TEST(ParticleBudgetTest, APresetOverABudgetLoadsWithinItWithOneWarningNamingTheCuts)
{
    const struct
    {
        const char* what;
        int layers, perLayer;
        double amount, life;
        // What the one warning names: the systems cut, the live particles scaled ("" for none).
        const char* systemsCut;
        const char* liveScaled;
    } cases[] = {
        {"over the live budget", 1, 8, 100, 20000, "", "48000 live particles"},
        {"the hostile preset, over both", ShaderEffect::maxImportedShaders, EditableParticleLayer::maxParticles, 100,
         20000, "1920 particle systems; the first 64 are built and the other 1856", "128000 live particles"},
        {"over the system bound only", 1, 22, 10, 8000, "66 particle systems; the first 64 are built and the other 2",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        FrameworkTest::LogCapture log;
        const QJsonObject document = particleDocument(c.layers, c.perLayer, c.amount, c.life);
        applyEffectJson(document, s.targets());

        const QList<EffectLayer*> systems = particleSystems(s.targets());
        ASSERT_EQ(systems.size(), std::min(3 * c.layers * c.perLayer, sceneParticleSystemBudget));
        EXPECT_EQ(log.count(QtWarningMsg, "[Effect]"), 1);
        EXPECT_EQ(log.count(QtWarningMsg, *c.systemsCut ? c.systemsCut : "not built"), *c.systemsCut ? 1 : 0);
        EXPECT_EQ(log.count(QtWarningMsg, *c.liveScaled ? c.liveScaled : "live particles"), *c.liveScaled ? 1 : 0);

        const double asked = std::min(c.amount * c.life / 1000 * systems.size(), sceneParticleBudget);
        EXPECT_NEAR(s.live(), asked, asked * 1e-9) << "the budget is used, not thrown away";
        // One factor for all built systems, so every one keeps its share.
        for (const EffectLayer* system : systems)
            EXPECT_NEAR(liveParticles(*system), asked / systems.size(), 1e-6);

        // The systems are built in the scene's order: the background's first.
        auto* first = qobject_cast<EditableParticleLayer*>(s.background->shaderEffect()->list().value(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(systems.first(), first->layer(first->parameterNames().first()));
        // Every system the document holds is kept, and those not built are written back as they came.
        const QJsonObject saved = effectDocument(s.targets());
        for (const char* target : {"background", "model", "overall"}) {
            const QJsonArray layers = saved[target]["shaderEffect"].toArray();
            ASSERT_EQ(layers.size(), c.layers) << target;
            for (const QJsonValue& layer : layers)
                EXPECT_EQ(layer["value"]["Particles"].toArray().size(), c.perLayer) << target;
        }
        const QJsonObject last = saved["overall"]["shaderEffect"][c.layers - 1]["value"]["Particles"][c.perLayer - 1]
                                     .toObject();
        if (*c.systemsCut) {
            EXPECT_EQ(last["amount"]["value"].toDouble(), c.amount);
            EXPECT_EQ(last["life"]["value"].toDouble(), c.life);
        }
    }
}

TEST(ParticleBudgetTest, SystemsPastTheBoundAreKeptAsTheyCameAndAnAddAtTheBoundIsRefused)
{
    Scene s;
    auto* full = qobject_cast<EditableParticleLayer*>(s.background->shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(full, nullptr);
    for (int i = 0; i < sceneParticleSystemBudget - 2; ++i)
        full->addParticle();

    // A layer's own import, outside a document, builds what the scene has room for.
    auto* other = qobject_cast<EditableParticleLayer*>(s.model->shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(other, nullptr);
    QSignalSpy added(other, &EditableParticleLayer::particleAdded);
    QJsonArray given;
    for (int i = 0; i < 5; ++i) {
        QJsonObject system = particle(100, 20000);
        system.insert("name", QJsonObject{{"value", QStringLiteral("mine %1").arg(i)}});
        given.append(system);
    }
    FrameworkTest::LogCapture log;
    other->importObj({{"Particles", given}});
    EXPECT_EQ(log.count(QtWarningMsg, "[Effect]"), 1);
    EXPECT_EQ(log.count(QtWarningMsg, "3 of this layer are kept in the effect but not built"), 1);
    EXPECT_EQ(other->parameterNames().size(), 2);
    EXPECT_EQ(other->keptParticleCount(), 3);
    EXPECT_EQ(added.size(), 2) << "only the built systems are announced to the stage";
    EXPECT_EQ(particleSystems(s.targets()).size(), sceneParticleSystemBudget);
    EXPECT_LE(s.live(), sceneParticleBudget * (1 + 1e-9)) << "the built ones stay within the budget";
    // Written back in their places, the kept ones exactly as they came.
    const QJsonArray saved = savedParticles(*other);
    ASSERT_EQ(saved.size(), 5);
    EXPECT_EQ(saved[1]["name"]["value"], QJsonValue("mine 1"));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(saved[i], given[i]) << i;

    // Adding while editing is refused at the bound, and taking a built system away makes room.
    log.clear();
    full->addParticle();
    EXPECT_EQ(log.count(QtWarningMsg, "no other is added"), 1);
    EXPECT_EQ(full->parameterNames().size(), sceneParticleSystemBudget - 2);
    other->removeParticle(other->parameterNames().first());
    full->addParticle();
    EXPECT_EQ(full->parameterNames().size(), sceneParticleSystemBudget - 1);
    EXPECT_EQ(particleSystems(s.targets()).size(), sceneParticleSystemBudget);

    // A new import replaces the kept systems too.
    other->importObj({{"Particles", QJsonArray{particle(10, 8000)}}});
    EXPECT_EQ(other->parameterNames().size(), 1);
    EXPECT_EQ(other->keptParticleCount(), 0);
    EXPECT_EQ(savedParticles(*other).size(), 1);
}

TEST(ParticleBudgetTest, PresetsWithinTheBudgetLoadUnchanged)
{
    const struct
    {
        const char* what;
        QJsonObject document;
    } cases[] = {
        {"the defaults of a new system", particleDocument(1, 3, 10, 8000)},
        {"a busy preset", particleDocument(2, 4, 50, 6000)},
        {"just at both budgets", particleDocument(1, sceneParticleSystemBudget / 3, 100,
                                                  20000000.0 / sceneParticleSystemBudget / 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        FrameworkTest::LogCapture log;
        applyEffectJson(c.document, s.targets());
        EXPECT_EQ(log.count(QtWarningMsg, "[Effect]"), 0);
        const QList<EffectLayer*> systems = particleSystems(s.targets());
        EXPECT_EQ(systems.size(), 3 * c.document["overall"]["shaderEffect"].toArray().size() *
                                      c.document["overall"]["shaderEffect"][0]["value"]["Particles"].toArray().size());
        for (const EffectLayer* system : systems) {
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
