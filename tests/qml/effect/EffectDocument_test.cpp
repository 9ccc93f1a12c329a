// The effect document: what the three targets write, how leniently a document is read and
// applied, and the limits on documents from outside.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectDocument.h"

using namespace Vexalo::Orvena::Viza::Qml;

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VIZA_EFFECT_DOCUMENTS "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three targets of a scene, with something switched on in each so that a reset shows.
struct Targets
{
    Effect background;
    Effect model;
    Effect overall;

    Targets()
    {
        for (Effect* effect : {&background, &model, &overall}) {
            effect->colorCorrection()->setEnabled(true);
            effect->shaderEffect()->setEnabled(true);
            effect->shaderEffect()->addShader(0, "Mosaic");
        }
    }
    EffectTargets all() { return {&background, &model, &overall}; }
    QByteArray written() { return QJsonDocument(effectDocument(all())).toJson(QJsonDocument::Compact); }
};

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

// A compact document with the given target parts, keys in the written order.
QByteArray document(const QByteArray& background = {}, const QByteArray& model = {}, const QByteArray& overall = {})
{
    QByteArray text = "{";
    if (!background.isEmpty())
        text += "\"background\":" + background + ",";
    text += "\"major\":2,\"minor\":1,";
    if (!model.isEmpty())
        text += "\"model\":" + model + ",";
    if (!overall.isEmpty())
        text += "\"overall\":" + overall + ",";
    return text + "\"type\":\"orvena VIZA Effect\"}";
}

const char* const defaultCorrection =
    R"([{"id":"Colorize","value":{"blendMode":"Colorize","color":"#00ffffff"}},)"
    R"({"id":"Brightness","value":{"brightness":0,"contrast":0}},{"id":"Saturation","value":{"saturation":1}}])";

} // namespace

TEST(EffectDocumentTest, ASceneWithAllThreeTargetsIsWrittenAsItWasRead)
{
    QTemporaryDir dir;
    const QByteArray original = fixture("three-targets.effect.json");
    ASSERT_FALSE(original.isEmpty());
    const QString path = writeFile(dir, "three.effect.json", original);

    Effect background;
    Effect model;
    Effect overall;
    const EffectTargets targets{&background, &model, &overall};
    FrameworkTest::LogCapture log;
    applyEffectJson(readEffectDocument(QUrl::fromLocalFile(path)), targets);

    EXPECT_EQ(QJsonDocument(effectDocument(targets)).toJson(QJsonDocument::Indented), original);
    EXPECT_TRUE(model.colorCorrection()->blendColorEnabled());
    const QList<EffectLayer*> layers = overall.shaderEffect()->list();
    ASSERT_EQ(layers.size(), 4);
    EXPECT_FALSE(layers.at(1)->enabled());
    EXPECT_EQ(layers.at(1)->layer("blur")->getParameter("radius"), QJsonValue(4));
    // The effect this version does not know is kept, not drawn.
    EXPECT_FALSE(layers.at(2)->available());
    EXPECT_EQ(layers.at(3)->parameterNames(), QStringList{"1"});
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

TEST(EffectDocumentTest, ReadingIsLenient)
{
    const struct
    {
        const char* name;
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {"not JSON", "{\"overall\": ", document()},
        {"empty file", "", document()},
        {"an array", "[]", document()},
        {"another type and version",
         R"({"type": "Someone Else", "major": 3, "overall": {"shaderEffect": [{"id": "Negation"}]}})",
         document({}, {}, R"({"shaderEffect":[{"enabled":true,"id":"Negation","value":{}}]})")},
        {"a target that is no object", R"({"model": [], "overall": {"shaderEffect": []}})",
         document({}, {}, R"({"shaderEffect":[]})")},
        {"empty and foreign correction elements",
         R"({"background": {"colorCorrection": [{}, {"id": "Sepia", "value": {"tone": 1}}]}})",
         document(QByteArray("{\"colorCorrection\":") + defaultCorrection + "}")},
        {"groups that are no arrays", R"({"background": {"colorCorrection": {}, "shaderEffect": 3}})", document()},
        {"a switch that is no bool, a missing value",
         R"({"overall": {"shaderEffect": [{"id": "Mosaic", "enabled": "off"}]}})",
         document({}, {}, R"({"shaderEffect":[{"enabled":true,"id":"Mosaic","value":{"divide":25}}]})")},
        {"a switched-off layer keeps its values",
         R"({"overall": {"shaderEffect": [{"id": "Mosaic", "enabled": false, "value": {"divide": 7}}]}})",
         document({}, {}, R"({"shaderEffect":[{"enabled":false,"id":"Mosaic","value":{"divide":7}}]})")},
        {"a particle layer without particles", R"({"overall": {"shaderEffect": [{"id": "EditableParticle"}]}})",
         document({}, {}, R"({"shaderEffect":[{"enabled":true,"id":"EditableParticle","value":{"Particles":[]}}]})")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Targets targets;
        FrameworkTest::LogCapture log;
        const QString path = writeFile(dir, "case.effect.json", c.text);
        applyEffectJson(readEffectDocument(QUrl::fromLocalFile(path)), targets.all());
        EXPECT_EQ(targets.written(), c.written);
    }
}

TEST(EffectDocumentTest, AFileThatCannotBeOpenedIsAnError)
{
    FrameworkTest::LogCapture log;
    EXPECT_THROW(readEffectDocument(QUrl::fromLocalFile("/no/such/folder/x.effect.json")), std::runtime_error);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to open file."));
}

TEST(EffectDocumentTest, LayersAndFilesBeyondTheLimitsAreLeftOutWithOneWarning)
{
    QTemporaryDir dir;
    QJsonArray many;
    for (int i = 0; i < 20; ++i)
        many.append(QJsonObject{{"id", "Negation"}});
    const QString twenty =
        writeFile(dir, "twenty.effect.json",
                  QJsonDocument(QJsonObject{{"overall", QJsonObject{{"shaderEffect", many}}}}).toJson());
    Targets targets;
    {
        FrameworkTest::LogCapture log;
        applyEffectJson(readEffectDocument(QUrl::fromLocalFile(twenty)), targets.all());
        EXPECT_EQ(targets.overall.shaderEffect()->list().size(), 10);
        EXPECT_EQ(log.count(QtWarningMsg), 1);
    }

    // Valid JSON, but larger than any preset: nothing of it is applied.
    QByteArray large = R"({"overall": {"shaderEffect": [{"id": "Negation"}]}, "padding": ")";
    large += QByteArray(17 * 1024 * 1024, 'x');
    large += "\"}";
    const QString huge = writeFile(dir, "huge.effect.json", large);
    FrameworkTest::LogCapture log;
    applyEffectJson(readEffectDocument(QUrl::fromLocalFile(huge)), targets.all());
    EXPECT_EQ(targets.written(), document());
    EXPECT_EQ(log.count(QtWarningMsg), 1);
}

TEST(EffectDocumentTest, AParticleDocumentReplacesTheParticlesOfALayerOfThatId)
{
    Effect overall;
    overall.shaderEffect()->setEnabled(true);
    auto* layer = qobject_cast<EditableParticleLayer*>(overall.shaderEffect()->addShader(0, "EditableParticle"));
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 5; ++i)
        layer->addParticle();

    QJsonArray three;
    for (const char* name : {"a", "b", "c"})
        three.append(QJsonObject{{"name", QJsonObject{{"value", name}}}});
    const QJsonObject document{
        {"overall",
         QJsonObject{{"shaderEffect", QJsonArray{QJsonObject{{"id", "EditableParticle"},
                                                             {"value", QJsonObject{{"Particles", three}}}}}}}}};
    applyEffectJson(document, {nullptr, nullptr, &overall});
    ASSERT_EQ(overall.shaderEffect()->list().at(0), layer);
    QStringList names = layer->parameterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"6", "7", "8"}));
    const QJsonArray written =
        overall.exportObj()["shaderEffect"][0].toObject()["value"].toObject()["Particles"].toArray();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(2).toObject()["name"].toObject()["value"], QJsonValue("c"));
}
