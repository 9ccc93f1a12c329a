// The particle budget of a scene, of live particles and of what they cost to draw: a document
// is fitted as a whole and its systems are announced to the stage only at their fitted values,
// an edit lowers only the system being edited, what stays within the budget is left as it is,
// and systems past the scene's bound are kept as they came but not built.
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
    double sum(double (*of)(const EffectLayer&)) const
    {
        double total = 0;
        for (const EffectLayer* particle : particleSystems(targets()))
            total += of(*particle);
        return total;
    }
    double live() const { return sum(liveParticles); }
    double cost() const { return sum(particleCost); }
};

// A system's values; a size of -1 leaves the size and its variation at their defaults.
QJsonObject particle(double amount, double life, double size = -1, double sizeVariation = 0)
{
    QJsonObject values{{"amount", QJsonObject{{"value", amount}}}, {"life", QJsonObject{{"value", life}}}};
    if (size >= 0) {
        values.insert("size", QJsonObject{{"value", size}});
        values.insert("sizeVariation", QJsonObject{{"value", sizeVariation}});
    }
    return values;
}

// A document whose every target holds `layers` particle layers of `perLayer` systems each.
QJsonObject particleDocument(int layers, int perLayer, double amount, double life, double size = -1,
                             double sizeVariation = 0)
{
    QJsonArray systems;
    for (int i = 0; i < perLayer; ++i)
        systems.append(particle(amount, life, size, sizeVariation));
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
        double amount, life, size, sizeVariation;
        // What the one warning names: the systems cut, the live particles and the cost scaled
        // ("" for none).
        const char* systemsCut;
        const char* liveScaled;
        const char* costScaled;
        // The live particles of each built system afterwards.
        double live;
    } cases[] = {
        // The default 10 px (108 px² on average over its variation of 5, and the upkeep of 128)
        // reaches the live particles' budget before the cost's.
        {"over the live budget", 1, 8, 100, 20000, -1, 0, "", "48000 live particles", "cost 11344000 pixels",
         20000.0 / 24},
        {"the hostile preset, over both", ShaderEffect::maxImportedShaders, EditableParticleLayer::maxParticles, 100,
         20000, -1, 0, "1920 particle systems; the first 64 are built and the other 1856", "128000 live particles",
         "cost 30250667 pixels", 20000.0 / 64},
        {"over the system bound only", 1, 22, 10, 8000, -1, 0,
         "66 particle systems; the first 64 are built and the other 2", "", "", 80},
        // 64 systems of 24 px (584 px² over its variation of 5, and the upkeep of 128) ask for
        // 128,000 particles, which cost 91 million pixels: the cost is cut further.
        {"64 systems of 24 px, over both", 1, EditableParticleLayer::maxParticles, 2000, 20000, 24, 5,
         "192 particle systems; the first 64 are built and the other 128", "128000 live particles",
         "cost 91178667 pixels", sceneParticleCost / 128000 / (24 * 24 + 25 / 3.0 + particleUpkeep) * 2000},
        // Few large particles: within the live budget, far over the cost.
        {"large particles, over the cost only", 1, 3, 10, 8000, 200, 0, "", "", "cost 28892160 pixels",
         sceneParticleCost / 9 / (200 * 200 + particleUpkeep)},
        // The editors' largest: 1000 px at most, 333,333 px² on average.
        {"the editors' maxima, over both", 1, 21, 100, 20000, 500, 500, "", "126000 live particles",
         "cost 42016128000 pixels", sceneParticleCost / 63 / (1000000 / 3.0 + particleUpkeep)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        FrameworkTest::LogCapture log;
        const QJsonObject document = particleDocument(c.layers, c.perLayer, c.amount, c.life, c.size, c.sizeVariation);
        applyEffectJson(document, s.targets());

        const QList<EffectLayer*> systems = particleSystems(s.targets());
        ASSERT_EQ(systems.size(), std::min(3 * c.layers * c.perLayer, sceneParticleSystemBudget));
        EXPECT_EQ(log.count(QtWarningMsg, "[Effect]"), 1);
        const std::pair<const char*, const char*> named[] = {
            {c.systemsCut, "not built"}, {c.liveScaled, "live particles"}, {c.costScaled, "pixels a frame"}};
        for (const auto& [text, absent] : named)
            EXPECT_EQ(log.count(QtWarningMsg, *text ? text : absent), *text ? 1 : 0) << (*text ? text : absent);

        // One factor for all built systems, so every one keeps its share, and the budget is
        // used, not thrown away.
        for (const EffectLayer* system : systems)
            EXPECT_NEAR(liveParticles(*system), c.live, c.live * 1e-9);
        EXPECT_LE(s.live(), sceneParticleBudget * (1 + 1e-9));
        EXPECT_LE(s.cost(), sceneParticleCost * (1 + 1e-9));
        if (*c.liveScaled || *c.costScaled) {
            EXPECT_TRUE(std::abs(s.live() / sceneParticleBudget - 1) < 1e-9 ||
                        std::abs(s.cost() / sceneParticleCost - 1) < 1e-9)
                << "one of the budgets is reached";
        }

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

TEST(ParticleBudgetTest, ADocumentsSystemsAreAnnouncedToTheStageOnlyAtTheirFittedValues)
{
    Scene s;
    // A particle layer already in place, which a document's layer of the same kind reuses.
    auto* layer = qobject_cast<EditableParticleLayer*>(s.overall->shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(layer, nullptr);
    // What each system asks for as the stage learns of it: the stage builds a system for what its
    // first values ask and holds that as long as the system lives.
    QList<double> announced;
    QObject::connect(layer, &EditableParticleLayer::particleAdded, layer, [&](const QString& id) {
        announced.append(layer->layer(id) ? liveParticles(*layer->layer(id)) : -1);
    });
    QJsonArray systems;
    for (int i = 0; i < EditableParticleLayer::maxParticles; ++i)
        systems.append(particle(2000, 20000, 24, 5));
    const QJsonObject document{
        {"overall",
         QJsonObject{{"shaderEffect", QJsonArray{QJsonObject{{"id", "EditableParticle"},
                                                             {"value", QJsonObject{{"Particles", systems}}}}}}}}};
    FrameworkTest::LogCapture log;
    applyEffectJson(document, s.targets());
    ASSERT_EQ(announced.size(), EditableParticleLayer::maxParticles);
    const double fitted =
        sceneParticleCost / EditableParticleLayer::maxParticles / (24 * 24 + 25 / 3.0 + particleUpkeep);
    for (const double live : announced)
        EXPECT_NEAR(live, fitted, fitted * 1e-9);

    // Taken away before it was announced, a system is never announced, nor its removal.
    announced.clear();
    QSignalSpy removed(layer, &EditableParticleLayer::particleRemoved);
    {
        ParticleBudgetHold hold;
        layer->importObj({{"Particles", QJsonArray{particle(10, 8000)}}});
        const QStringList ids = layer->parameterNames();
        ASSERT_EQ(ids.size(), 1);
        removed.clear();
        layer->removeParticle(ids.first());
    }
    layer->announceParticles();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(removed.size(), 0);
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
        {"just at both budgets",
         particleDocument(1, sceneParticleSystemBudget / 3, 100, 20000000.0 / sceneParticleSystemBudget / 100)},
        // 480 particles of 80 px: 3.1 million pixels a frame.
        {"large particles within the cost", particleDocument(1, 2, 10, 8000, 80, 0)},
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

    // Larger particles cost more to draw: a size past what the scene's cost leaves room for
    // lowers the system's particles to the room, and again no other system's.
    added->setParameter("size", QJsonValue(100));
    const double others = 19000 * (10 * 10 + 25 / 3.0 + particleUpkeep);
    const double square = (105.0 * 105 * 105 - 95.0 * 95 * 95) / 30;
    EXPECT_NEAR(particleArea(*added), square, 1e-9);
    EXPECT_NEAR(liveParticles(*added), (sceneParticleCost - others) / (square + particleUpkeep), 1e-6);
    EXPECT_NEAR(s.cost(), sceneParticleCost, 1e-3);
    EXPECT_EQ(full->layer("2")->getParameter("amount").toDouble(), 100);
}

TEST(ParticleBudgetTest, AParticlesSquareIsItsSizeSquaredOverItsVariationAsTheDrawingHoldsThem)
{
    const struct
    {
        QJsonValue size, variation;
        double area;
    } cases[] = {
        {10, 0, 100},
        {10, 5, (15.0 * 15 * 15 - 5.0 * 5 * 5) / 30},
        // Sizes the variation takes below nought are drawn as nought.
        {3, 10, 13.0 * 13 * 13 / 60},
        // Held to the editors' ranges, as the drawing holds them.
        {1e9, 0, 500 * 500},
        {-5, 0, 0},
        {500, 1e9, 1000.0 * 1000 * 1000 / 3000},
        // No number at all: the editor's default, 10 with a variation of 5.
        {"many", QJsonValue(), (15.0 * 15 * 15 - 5.0 * 5 * 5) / 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.toVariant().toString().toStdString() << " "
                                        << c.variation.toVariant().toString().toStdString());
        EffectLayer system(QStringLiteral("Particles"), true);
        system.addParameterInfo("size", c.size, false);
        if (!c.variation.isNull())
            system.addParameterInfo("sizeVariation", c.variation, false);
        system.addParameterInfo("amount", 10, false);
        system.addParameterInfo("life", 8000, false);
        EXPECT_NEAR(particleArea(system), c.area, c.area * 1e-12);
        EXPECT_NEAR(particleCost(system), 80 * (c.area + particleUpkeep), 1e-6);
    }
}
