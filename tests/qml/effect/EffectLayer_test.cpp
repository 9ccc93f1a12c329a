// Effect layers: parameters and their announcements, nested layers of object parameters, the
// editable particle layer, the export and import, and the helpers for colours and pictures.
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings/DataFolders.h"
#include "framework/LogCapture.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/EffectLayerFactory.h"

using namespace Vexalo::Orvena::Viza::Qml;

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(EffectLayerTest, AnUnknownIdGivesALayerWithoutParametersThatIsNotAvailable)
{
    EffectLayer* layer = createEffectLayer("NoSuchEffect", true, nullptr);
    std::unique_ptr<EffectLayer> owner(layer);
    EXPECT_FALSE(layer->available());
    EXPECT_TRUE(layer->parameterNames().isEmpty());
    EXPECT_EQ(compact(layer->exportObj()), R"({"enabled":true,"id":"NoSuchEffect","value":{}})");
}

TEST(EffectLayerTest, SettingTheSameValueAnnouncesNothingButAResetAnnouncesEveryParameter)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("Brightness", true, nullptr));
    QSignalSpy changed(layer.get(), &EffectLayer::parameterChanged);

    layer->setParameter("brightness", QJsonValue(0.0));
    EXPECT_EQ(changed.size(), 0);
    layer->setParameter("brightness", QJsonValue(0.5));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "brightness");
    EXPECT_EQ(changed.at(0).at(1).toJsonValue(), QJsonValue(0.5));

    changed.clear();
    layer->resetCurrentEffect();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(layer->getParameter("brightness"), QJsonValue(0.0));
    QStringList announced{changed.at(0).at(0).toString(), changed.at(1).at(0).toString()};
    announced.sort();
    EXPECT_EQ(announced, (QStringList{"brightness", "contrast"}));
}

TEST(EffectLayerTest, AnObjectDefaultBecomesANestedLayerWhoseChangesTheParentAnnounces)
{
    std::unique_ptr<EffectLayer> glow(createEffectLayer("Glow", true, nullptr));
    EffectLayer* blur = glow->layer("blur");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->shaderId(), "Blur");
    EXPECT_EQ(blur->parent(), glow.get());
    // Both the default and the value are the nested layer's export, not the object given.
    const QList<EffectParameterEntry> infos = glow->parameterInfos();
    const auto entry = std::find_if(infos.begin(), infos.end(), [](const auto& e) { return e.name == "blur"; });
    ASSERT_NE(entry, infos.end());
    EXPECT_EQ(entry->defaultValue.toObject(), blur->exportObj());
    EXPECT_EQ(compact(glow->getParameter("blur").toObject()),
              R"({"enabled":true,"id":"Blur","value":{"deviation":8,"radius":16}})");

    QSignalSpy changed(glow.get(), &EffectLayer::parameterChanged);
    blur->setParameter("radius", QJsonValue(4.0));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "blur");
    EXPECT_EQ(changed.at(0).at(1).toJsonValue().toObject(), blur->exportObj());
    EXPECT_EQ(glow->getParameter("blur").toObject().value("value").toObject().value("radius"), QJsonValue(4.0));

    // Writing the parent's object writes the nested layer; a reset restores both.
    changed.clear();
    const QJsonObject written{{"value", QJsonObject{{"radius", 6.0}, {"deviation", 3.0}}}};
    glow->setParameter("blur", QJsonValue(written));
    EXPECT_EQ(blur->getParameter("deviation"), QJsonValue(3.0));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(1).toJsonValue().toObject(), written);
    glow->resetParameters();
    EXPECT_EQ(blur->getParameter("radius"), QJsonValue(16.0));
    EXPECT_EQ(blur->getParameter("deviation"), QJsonValue(8.0));

    // Nothing but an object can stand for a nested layer.
    FrameworkTest::LogCapture log;
    glow->setParameter("blur", QJsonValue(3.0));
    EXPECT_EQ(glow->getParameter("blur").toObject(), blur->exportObj());
}

TEST(EffectLayerTest, MisuseIsWarnedAndChangesNothing)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("Saturation", true, nullptr));
    FrameworkTest::LogCapture log;
    QSignalSpy changed(layer.get(), &EffectLayer::parameterChanged);

    EXPECT_TRUE(layer->getParameter("nothing").isNull());
    EXPECT_FALSE(layer->getParameter("nothing").isUndefined());
    EXPECT_TRUE(log.contains(QtWarningMsg, "EffectLayer::getParameter: id \"nothing\" is not defined."));
    layer->setParameter("nothing", QJsonValue(1));
    EXPECT_TRUE(log.contains(QtWarningMsg, "EffectLayer::setParameter: id \"nothing\" is not defined."));
    EXPECT_EQ(layer->layer("saturation"), nullptr);
    EXPECT_TRUE(log.contains(QtWarningMsg, "EffectLayer::layer: id \"saturation\" is not defined."));
    EXPECT_FALSE(layer->removeParameterInfo("nothing"));
    EXPECT_FALSE(layer->addParameterInfo("saturation", QJsonValue(2.0), false));
    EXPECT_TRUE(log.contains(QtWarningMsg, "is already defined."));
    EXPECT_EQ(layer->getParameter("saturation"), QJsonValue(1.0));
    EXPECT_EQ(changed.size(), 0);

    EXPECT_TRUE(layer->addParameterInfo("saturation", QJsonValue(2.0), true));
    EXPECT_TRUE(log.contains(QtWarningMsg, "is already defined. Overwriting."));
    EXPECT_EQ(layer->getParameter("saturation"), QJsonValue(2.0));
}

TEST(EffectLayerTest, ColoursAreStoredAlphaFirst)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("Colorize", true, nullptr));
    layer->setParameter("color", QColor(255, 0, 0));
    EXPECT_EQ(layer->getParameter("color"), QJsonValue("#ffff0000"));
    layer->setParameter("color", QColor(0x12, 0x34, 0x56, 0x78));
    EXPECT_EQ(layer->getParameter("color"), QJsonValue("#78123456"));
}

TEST(EffectLayerTest, ImportTakesOnlyTheLayersOwnParametersAndLeavesTheSwitch)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("Brightness", true, nullptr));
    layer->setEnabled(false);
    FrameworkTest::LogCapture log;
    layer->importObj(QJsonObject{{"brightness", 0.25}, {"foreign", 3}});
    EXPECT_EQ(layer->getParameter("brightness"), QJsonValue(0.25));
    EXPECT_EQ(layer->getParameter("contrast"), QJsonValue(0.0));
    EXPECT_FALSE(layer->hasParameter("foreign"));
    EXPECT_FALSE(layer->enabled());
    EXPECT_TRUE(
        log.contains(QtWarningMsg, "EffectLayer::importObj: id \"contrast\" is not defined in the imported object."));
}

// Every effect value passes the layer, from the user, a script, a plug-in or a preset file: a
// number no float holds (NaN, an infinity, or one past a float's range, which a preset's JSON
// can carry) is refused with a warning and the value stays; the rest of a preset still loads.
TEST(EffectLayerTest, ANumberThatIsNoFiniteFloatIsRefusedAndTheValueStays)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("Brightness", true, nullptr));
    ASSERT_TRUE(layer->setParameter("brightness", QJsonValue(0.25)));
    FrameworkTest::LogCapture log;
    QSignalSpy changed(layer.get(), &EffectLayer::parameterChanged);
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e39, -1e300}) {
        EXPECT_FALSE(layer->setParameter("brightness", QJsonValue(value))) << value;
        EXPECT_EQ(layer->getParameter("brightness"), QJsonValue(0.25)) << value;
    }
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(log.count(QtWarningMsg, "refuses a value that is no finite number"), 5);

    const QJsonObject preset = QJsonDocument::fromJson(R"({"brightness": 1e39, "contrast": 0.5})").object();
    layer->importObj(preset);
    EXPECT_EQ(layer->getParameter("brightness"), QJsonValue(0.25));
    EXPECT_EQ(layer->getParameter("contrast"), QJsonValue(0.5));
    // Within a float: taken.
    EXPECT_TRUE(layer->setParameter("brightness", QJsonValue(3e38)));
}

TEST(EffectLayerTest, AnUnknownIdKeepsTheValuesItWasGivenAndWritesThemBack)
{
    std::unique_ptr<EffectLayer> layer(createEffectLayer("FromANewerVersion", true, nullptr));
    const QJsonObject values{{"strength", 0.5}, {"tint", "#ff00ff00"}, {"nested", QJsonObject{{"a", 1}}}};
    layer->importObj(values);
    EXPECT_TRUE(layer->parameterNames().isEmpty());
    EXPECT_FALSE(layer->available());
    EXPECT_EQ(layer->exportObj().value("value").toObject(), values);
}

TEST(EffectLayerTest, GrabClampsToThePicture)
{
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::black);
    image.setPixelColor(0, 49, QColor(10, 20, 30));
    image.setPixelColor(99, 0, QColor(40, 50, 60, 70));
    EXPECT_EQ(EffectLayer::grab(image, -5, 10000), QColor(10, 20, 30));
    EXPECT_EQ(EffectLayer::grab(image, 100, -1), QColor(40, 50, 60, 70));
    EXPECT_FALSE(EffectLayer::grab(QImage(), 0, 0).isValid());
}

TEST(EffectLayerTest, PicturesAreStoredAndFoundAgain)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString effects = Vexalo::Orvena::Viza::effectsDir();
    ASSERT_TRUE(QDir().mkpath(effects + "/Warm"));
    QFile inside(effects + "/Warm/leaf.png");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // A folder whose name starts like the effects folder's is not inside it.
    const QString sibling = effects + "-other";
    ASSERT_TRUE(QDir().mkpath(sibling));
    QFile outside(sibling + "/leaf.png");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    const struct
    {
        QString stored;
        QUrl resolved;
    } cases[] = {
        {"Warm/leaf.png", QUrl::fromLocalFile(effects + "/Warm/leaf.png")},
        {effects + "/Warm/leaf.png", QUrl::fromLocalFile(effects + "/Warm/leaf.png")},
        // The user's own picture, stored by its local path or URL.
        {sibling + "/leaf.png", QUrl::fromLocalFile(sibling + "/leaf.png")},
        {QUrl::fromLocalFile(sibling + "/leaf.png").toString(), QUrl::fromLocalFile(sibling + "/leaf.png")},
        {effects + "-other/gone.png", QUrl()},
        {"Warm/../../outside.png", QUrl()},
        {"qrc:/qml/images/noise.png", QUrl("qrc:/qml/images/noise.png")},
        {"just-a-name.png", QUrl()},
    };
    FrameworkTest::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(EffectLayer::resolvedUrl(c.stored), c.resolved) << c.stored.toStdString();
    EXPECT_TRUE(log.contains(QtWarningMsg, "EffectLayer::resolvedUrl: path \"just-a-name.png\" is not found."));

    EXPECT_EQ(EffectLayer::securedFileName("qrc:/qml/images/shadow%20tree.png"), "shadow tree.png");
    EXPECT_EQ(EffectLayer::securedFileName(QUrl::fromLocalFile("/home/me/leaf.png").toString()), "/home/me/leaf.png");
    EXPECT_EQ(EffectLayer::securedFileName("images/leaf.png"), "images/leaf.png");
}

// --- The editable particle layer ---------------------------------------------------------------

TEST(EditableParticleLayerTest, TheDefaultParticleHasItsFieldsAndViewFlags)
{
    const QJsonObject particle = EditableParticleLayer::defaultParticleParameter();
    EXPECT_EQ(particle.value("id"), QJsonValue("Particles"));
    const QJsonObject value = particle.value("value").toObject();
    EXPECT_EQ(value.size(), 48);
    QStringList shown;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key().endsWith("View") && it.value().toBool())
            shown << it.key();
    }
    EXPECT_EQ(shown, (QStringList{"amountView", "colorOverlayView", "opacityView", "sizeView", "sourceView",
                                  "turbulanceView", "velocityYView"}));
    EXPECT_EQ(value.value("emitterY"), QJsonValue(double(0.6f)));
    EXPECT_EQ(value.value("source"), QJsonValue("../images/snow2.png"));
    EXPECT_FALSE(value.contains("nameView"));
}

TEST(EditableParticleLayerTest, ParticlesAreNumberedWithoutReuse)
{
    std::unique_ptr<EffectLayer> created(createEffectLayer("EditableParticle", true, nullptr));
    auto* layer = qobject_cast<EditableParticleLayer*>(created.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->available());
    EXPECT_TRUE(layer->parameterNames().isEmpty());
    QSignalSpy added(layer, &EditableParticleLayer::particleAdded);
    QSignalSpy removed(layer, &EditableParticleLayer::particleRemoved);

    layer->addParticle();
    layer->addParticle();
    layer->removeParticle("1");
    layer->addParticle();
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.at(2).at(0).toString(), "3");
    EXPECT_EQ(removed.at(0).at(0).toString(), "1");
    QStringList names = layer->parameterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"2", "3"}));
    ASSERT_NE(layer->layer("3"), nullptr);
    EXPECT_EQ(layer->layer("3")->shaderId(), "Particles");
}

TEST(EditableParticleLayerTest, ExportListsParticlesByNumberWithTheirViewFlags)
{
    EditableParticleLayer layer;
    for (int i = 0; i < 10; ++i)
        layer.addParticle();
    for (int i = 1; i <= 8; ++i)
        layer.removeParticle(QString::number(i));
    layer.layer("9")->setParameter("name", QJsonValue("nine"));
    layer.layer("10")->setParameter("name", QJsonValue("ten"));

    const QJsonObject exported = layer.exportObj();
    EXPECT_EQ(exported.value("id"), QJsonValue("EditableParticle"));
    const QJsonArray particles = exported.value("value").toObject().value("Particles").toArray();
    ASSERT_EQ(particles.size(), 2);
    EXPECT_EQ(particles.at(0).toObject().value("name").toObject(), (QJsonObject{{"value", "nine"}}));
    EXPECT_EQ(particles.at(1).toObject().value("name").toObject(), (QJsonObject{{"value", "ten"}}));
    const QJsonObject first = particles.at(0).toObject();
    EXPECT_EQ(first.size(), 25);
    EXPECT_EQ(first.value("opacity").toObject(), (QJsonObject{{"value", 1.0}, {"view", true}}));
    EXPECT_EQ(first.value("life").toObject(), (QJsonObject{{"value", 8000.0}, {"view", false}}));
}

TEST(EditableParticleLayerTest, ImportReplacesTheParticlesAndKeepsCounting)
{
    EditableParticleLayer layer;
    for (int i = 0; i < 5; ++i)
        layer.addParticle();
    QSignalSpy removed(&layer, &EditableParticleLayer::particleRemoved);

    QJsonArray particles;
    particles.append(QJsonObject{{"opacity", QJsonObject{{"value", 0.5}, {"view", false}}}});
    // Without "opacity": its value is undefined and its flag keeps the default.
    particles.append(QJsonObject{{"amount", QJsonObject{{"value", 3.0}}}});
    particles.append(QJsonObject{});
    layer.importObj(QJsonObject{{"Particles", particles}});

    EXPECT_EQ(removed.size(), 5);
    QStringList names = layer.parameterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"6", "7", "8"}));
    EXPECT_EQ(layer.layer("6")->getParameter("opacity"), QJsonValue(0.5));
    EXPECT_EQ(layer.layer("6")->getParameter("opacityView"), QJsonValue(false));
    EXPECT_TRUE(layer.layer("7")->getParameter("opacity").isUndefined());
    EXPECT_EQ(layer.layer("7")->getParameter("opacityView"), QJsonValue(true));
    EXPECT_EQ(layer.layer("7")->getParameter("amount"), QJsonValue(3.0));

    FrameworkTest::LogCapture log;
    layer.importObj(QJsonObject{{"Particles", "none"}});
    EXPECT_TRUE(layer.parameterNames().isEmpty());
    EXPECT_TRUE(log.contains(QtWarningMsg, "EditableParticleLayer::importObj: Particles is not defined."));
}

TEST(EditableParticleLayerTest, ADocumentGivesAtMostSixtyFourParticles)
{
    EditableParticleLayer layer;
    QJsonArray particles;
    for (int i = 0; i < 100; ++i)
        particles.append(QJsonObject{});
    FrameworkTest::LogCapture log;
    layer.importObj(QJsonObject{{"Particles", particles}});
    // The scene's bound of built systems keeps the rest as they came.
    EXPECT_EQ(layer.parameterNames().size() + layer.keptParticleCount(), EditableParticleLayer::maxParticles);
    EXPECT_EQ(layer.exportObj().value("value").toObject().value("Particles").toArray().size(),
              EditableParticleLayer::maxParticles);
    EXPECT_EQ(log.count(QtWarningMsg, "EditableParticleLayer::importObj:"), 1);
}

TEST(EditableParticleLayerTest, AResetKeepsEachParticleAndItsPicture)
{
    EditableParticleLayer layer;
    layer.addParticle();
    EffectLayer* particle = layer.layer("1");
    particle->setParameter("source", QJsonValue("mine.png"));
    particle->setParameter("amount", QJsonValue(50.0));
    particle->setParameter("amountView", QJsonValue(false));
    particle->setParameter("name", QJsonValue("sparks"));

    layer.resetCurrentEffect();
    ASSERT_EQ(layer.parameterNames(), QStringList{"1"});
    EXPECT_EQ(particle->getParameter("source"), QJsonValue("mine.png"));
    EXPECT_EQ(particle->getParameter("amount"), QJsonValue(10.0));
    EXPECT_EQ(particle->getParameter("amountView"), QJsonValue(true));
    EXPECT_EQ(particle->getParameter("name"), QJsonValue(""));
    EXPECT_EQ(layer.getParameter("1").toObject(), particle->exportObj());
}
