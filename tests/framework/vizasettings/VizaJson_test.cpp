#include "framework/vizasettings/VizaJson.h"

#include <stdexcept>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "tracking/SourceAttributes.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using namespace std::chrono_literals;
using Type = Curve::InterpolationType;

QJsonObject written(const VizaSettingsDocument& document)
{
    return QJsonDocument::fromJson(writeVizaJson(document)).object();
}

VizaSettingsDocument read(const QByteArray& text)
{
    VizaSettingsDocument document;
    readVizaJson(text, document);
    return document;
}

template <typename T>
std::string failure(const QByteArray& text)
{
    try {
        read(text);
    } catch (const T& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong kind: ") + e.what();
    }
    return "(read)";
}

// A document with every record kind and member away from its default.
VizaSettingsDocument fullDocument()
{
    VizaSettingsDocument document;
    document.model = {"Fox", "A fox", QMap<QString, QString>{{"en", "Fox"}, {"ja", "キツネ"}},
                      QMap<QString, QString>{}, "icon.png"};
    MotionProperty motion;
    motion.fileKey = "motions/wave.motion3.json";
    motion.name = "Wave";
    motion.fadeIn = 0ms;
    motion.fadeOut = 1500ms;
    motion.hotkey = {"Ctrl+W", false, false};
    motion.event = "Loop";
    motion.overridingPhysics = true;
    document.motions = {motion};
    ExpressionProperty expression;
    expression.fileKey = "expressions/smile.exp3.json";
    expression.name = "Smile";
    expression.fadeIn = 250ms;
    expression.hotkey.shortcut = "Alt+S";
    expression.isExclusiveGroup = true;
    document.expressions = {expression};
    document.rizadeZizaEnabled = false;
    document.physicsWeight = {0.5f, {1.0f, 0.25f}};
    ParameterSettings settings;
    TrackingConnection tracking;
    tracking.sourceId = "Yaw";
    tracking.controlId = "ParamAngleX";
    tracking.invert = true;
    tracking.scale = 1.5f;
    tracking.weight = 0.75f;
    tracking.curve.addPoint({0.5f, 0.25f});
    tracking.curve.keyframes[1].type = Type::Bezier;
    tracking.weightForceZero = true;
    tracking.smoothLevel = 4;
    settings.trackingConnections = {tracking};
    settings.automationConnections = {{"ParamBreath", -1, 1, 0.5f, 0.5f, 4000, false}};
    settings.timeConnections = {{"ParamClock", TimeConnection::Mode::Time12h}};
    document.parameterSettings = settings;
    return document;
}

TEST(VizaJsonWriter, DefaultDocumentIsOnlyTheVersion)
{
    EXPECT_EQ(writeVizaJson(VizaSettingsDocument()), QByteArray("{\n    \"major\": 3,\n    \"minor\": 0\n}\n"));
}

TEST(VizaJsonWriter, FullDocumentRoundTripsWithSortedMembers)
{
    VizaSettingsDocument document = fullDocument();
    document.item.name = "Lamp";
    document.item.fps = 12;
    document.item.moveWeight = 0.5f;
    const QByteArray text = writeVizaJson(document);
    // Members appear in ascending key order in the text itself.
    const QList<QByteArray> keys = {"\"expressions\"", "\"item\"", "\"major\"", "\"minor\"", "\"model\"",
                                    "\"motions\"", "\"parameter\"", "\"physicsWeight\"", "\"rizadeZiza\""};
    qsizetype last = -1;
    for (const QByteArray& key : keys) {
        const qsizetype at = text.indexOf("\n    " + key);
        EXPECT_GT(at, last) << key.constData();
        last = at;
    }
    VizaSettingsDocument back = read(text);
    // The item's read-only members fall back when they are not in the file.
    back.item.breathCycle = document.item.breathCycle;
    back.item.physicsWeight = document.item.physicsWeight;
    EXPECT_EQ(back, document);
}

TEST(VizaJsonWriter, SparseMembers)
{
    VizaSettingsDocument document;
    document.rizadeZizaEnabled = false;
    EXPECT_EQ(written(document).value("rizadeZiza").toObject(), (QJsonObject{{"enabled", false}}));
    document.rizadeZizaEnabled = true;
    EXPECT_FALSE(written(document).contains("rizadeZiza"));

    document.parameterSettings.emplace();
    EXPECT_FALSE(written(document).contains("parameter"));
    document.parameterSettings->timeConnections.append({"ParamT", TimeConnection::Mode::Time24h});
    const QJsonObject parameter = written(document).value("parameter").toObject();
    EXPECT_EQ(parameter.value("trackingConnections").toArray().size(), 0);
    EXPECT_EQ(parameter.value("automationConnections").toArray().size(), 0);
    EXPECT_EQ(parameter.value("timeConnections").toArray().first().toObject(),
              (QJsonObject{{"controlId", "ParamT"}, {"mode", "24h"}}));

    VizaSettingsDocument item;
    item.item.name = "Lamp";
    item.item.fps = 0;
    const QJsonObject itemObject = written(item).value("item").toObject();
    EXPECT_EQ(itemObject.value("fps"), QJsonValue(0));
    EXPECT_TRUE(itemObject.contains("moveWeight"));
    EXPECT_FALSE(itemObject.contains("breathCycle"));
    EXPECT_FALSE(itemObject.contains("physicsWeight"));
    item.item.name.clear();
    item.item.fps = 24;
    EXPECT_FALSE(written(item).contains("item"));

    VizaSettingsDocument names;
    names.model.names = QMap<QString, QString>{{"en", "Fox"}};
    EXPECT_FALSE(written(names).contains("model"));
    names.model.icon = "i.png";
    EXPECT_EQ(written(names).value("model").toObject().value("names").toObject(), (QJsonObject{{"en", "Fox"}}));
    names.model.descriptions = QMap<QString, QString>{};
    EXPECT_EQ(written(names).value("model").toObject().value("descriptions"), QJsonValue(QJsonObject{}));

    VizaSettingsDocument physics;
    physics.physicsWeight.values = {1, 1};
    EXPECT_FALSE(written(physics).contains("physicsWeight"));
    physics.physicsWeight.values = {1, 0.5f};
    EXPECT_EQ(written(physics).value("physicsWeight").toObject().value("whole"), QJsonValue(1));
}

TEST(VizaJsonWriter, ConnectionDetails)
{
    VizaSettingsDocument document;
    document.parameterSettings.emplace();
    TrackingConnection unknownSource;
    unknownSource.sourceId = "NotAnAttribute";
    unknownSource.controlId = "A";
    unknownSource.scale = qQNaN();
    unknownSource.curve.keyframes[0].nextControl.reset();
    TrackingConnection known;
    known.sourceId = "HandLeftAngleX";
    known.controlId = "B";
    document.parameterSettings->trackingConnections = {unknownSource, known};
    MotionProperty motion;
    motion.fileKey = "m";
    document.motions = {motion};

    const QByteArray text = writeVizaJson(document);
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    const QJsonArray tracking = root["parameter"].toObject()["trackingConnections"].toArray();
    const QJsonObject firstCurve = tracking[0].toObject()["curve"].toObject();
    EXPECT_FALSE(firstCurve.contains("min"));
    EXPECT_FALSE(firstCurve.contains("max"));
    EXPECT_TRUE(tracking[0].toObject()["scale"].isNull()) << "NaN is written as null";
    EXPECT_EQ(firstCurve["keyframes"].toArray()[0].toObject().keys(), (QStringList{"anchor", "type"}));
    const QJsonObject secondCurve = tracking[1].toObject()["curve"].toObject();
    EXPECT_EQ(secondCurve["min"], QJsonValue(-180));
    EXPECT_EQ(secondCurve["max"], QJsonValue(180));
    EXPECT_TRUE(text.contains("\"x\": 0.30000001192092896")) << "floats are written as their exact double";
    EXPECT_TRUE(text.contains("\"x\": 0.699999988079071"));
    const QJsonObject motionObject = root["motions"].toArray()[0].toObject();
    EXPECT_FALSE(motionObject.contains("fadeIn"));
    EXPECT_FALSE(motionObject.contains("fadeOut"));
    EXPECT_TRUE(motionObject.contains("overridingPhysics"));
}

TEST(VizaJsonReader, ErrorTexts)
{
    EXPECT_EQ(failure<std::invalid_argument>(""), "Failed to load `.viza.json`! Empty JSON!");
    EXPECT_EQ(failure<std::runtime_error>("[]"), "Failed to load `.viza.json`! Invalid JSON!");
    EXPECT_EQ(failure<std::runtime_error>(QByteArray("\0{}", 3)), "Failed to load `.viza.json`! Invalid JSON!");
    EXPECT_EQ(failure<std::runtime_error>("{"), "Failed to load `.viza.json`! Invalid JSON!");
    EXPECT_EQ(failure<std::runtime_error>("{}"), "Failed to load viza.json! No support version: -1.-1");
    EXPECT_EQ(failure<std::runtime_error>(R"({"major": 2, "minor": 5})"),
              "Failed to load viza.json! No support version: 2.5");
    EXPECT_EQ(failure<std::runtime_error>(R"({"major": 3.5})"), "Failed to load viza.json! No support version: 0.-1");
    EXPECT_EQ(failure<std::runtime_error>(R"({"major": "3"})"), "Failed to load viza.json! No support version: -1.-1");
}

TEST(VizaJsonReader, VersionsAndTheEndOfText)
{
    EXPECT_EQ(read(R"({"major": 3})"), VizaSettingsDocument());
    EXPECT_FALSE(read(R"({"major": 4, "minor": 7, "rizadeZiza": {"enabled": false}})").rizadeZizaEnabled)
        << "newer versions are read like 3";
    EXPECT_FALSE(read(QByteArray("{\"major\":3,\"rizadeZiza\":{}}\0garbage", 36)).rizadeZizaEnabled)
        << "reading stops at the first NUL byte";
}

TEST(VizaJsonReader, LenientMembers)
{
    EXPECT_FALSE(read(R"({"major": 3, "minor": 0, "rizadeZiza": {}})").rizadeZizaEnabled);
    EXPECT_TRUE(read(R"({"major": 3, "minor": 0})").rizadeZizaEnabled);

    EXPECT_EQ(read(R"({"major":3,"physics":{"whole":0.5,"values":[1,"x",0.25]}})").physicsWeight,
              (PhysicsWeight{0.5f, {1, 0, 0.25f}}));
    EXPECT_EQ(read(R"({"major":3,"physics":{"whole":0.5},"physicsWeight":{"values":[]}})").physicsWeight,
              (PhysicsWeight{1, {}}))
        << "physicsWeight wins; a missing whole stays 1";

    const ItemProperty item = read(R"({"major":3,"item":{"name":"Lamp"}})").item;
    EXPECT_EQ(item.fps, 0);
    EXPECT_EQ(item.breathCycle, 0);
    EXPECT_EQ(item.physicsWeight, 0.0f);
    EXPECT_EQ(item.moveWeight, 1.0f);
    const ItemProperty nulls = read(R"({"major":3,"item":{"fps":29.97,"breathCycle":null,"physicsWeight":null}})").item;
    EXPECT_EQ(nulls.fps, 0);
    EXPECT_EQ(nulls.breathCycle, 3235);
    EXPECT_EQ(nulls.physicsWeight, 1.0f);
    const ItemProperty absent = read(R"({"major":3})").item;
    EXPECT_EQ(absent.fps, 30);
    EXPECT_EQ(absent.breathCycle, 3235);

    const VizaSettingsDocument connections = read(R"({"major":3,"parameter":{
        "trackingConnections":[{"sourceId":"NotRegistered","controlId":5,"smoothLevel":2.9,"invert":"yes"}, 7],
        "automationConnections":[{}],
        "timeConnections":[{"controlId":"T","mode":"12H"},{"mode":"12h"}]}})");
    ASSERT_TRUE(connections.parameterSettings);
    const ParameterSettings& settings = *connections.parameterSettings;
    ASSERT_EQ(settings.trackingConnections.size(), 2);
    const TrackingConnection& t = settings.trackingConnections[0];
    EXPECT_EQ(t.controlId, "");
    EXPECT_EQ(t.scale, 0.0f);
    EXPECT_EQ(t.weight, 0.0f);
    EXPECT_EQ(t.smoothLevel, 2);
    EXPECT_FALSE(t.invert);
    EXPECT_TRUE(t.curve.keyframes.isEmpty());
    EXPECT_EQ(settings.automationConnections[0], (AutomationConnection{"", 0, 0, 0, 0, 0, false}));
    EXPECT_EQ(settings.timeConnections[0].mode, TimeConnection::Mode::Time24h);
    EXPECT_EQ(settings.timeConnections[1].mode, TimeConnection::Mode::Time12h);

    const VizaSettingsDocument properties = read(R"({"major":3,
        "motions":[{"fileKey":"a","fadeIn":"x"},{"fileKey":"a"}],
        "expressions":[{"fileKey":"e","fadeOut":100}], "model": {"names": 3}})");
    ASSERT_EQ(properties.motions.size(), 2) << "duplicates are kept";
    EXPECT_EQ(properties.motions[0].fadeIn, 0ms);
    EXPECT_FALSE(properties.motions[0].fadeOut);
    EXPECT_TRUE(properties.motions[1].hotkey.backgroundEnabled);
    EXPECT_EQ(properties.expressions[0].fadeOut, 100ms);
    EXPECT_EQ(properties.model.names, (QMap<QString, QString>{}));
    EXPECT_FALSE(properties.model.descriptions);
}

TEST(VizaJsonReader, PointsAreReadWithoutChecks)
{
    const VizaSettingsDocument document = read(R"({"major":3,"parameter":{"trackingConnections":[{"curve":{
        "keyframes":[{"anchor":{"x":0.5,"y":2},"type":9,"nextControl":{}},{"anchor":{}}]}}]}})");
    const Curve& curve = document.parameterSettings->trackingConnections[0].curve;
    ASSERT_EQ(curve.keyframes.size(), 2);
    EXPECT_EQ(curve.keyframes[0].point, QVector2D(0.5f, 2));
    EXPECT_EQ(int(curve.keyframes[0].type), 9);
    EXPECT_EQ(curve.keyframes[0].nextControl, QVector2D(0, 0));
    EXPECT_FALSE(curve.keyframes[0].previousControl);
    EXPECT_EQ(curve.keyframes[1], Curve::Keyframe{});
}

TEST(VizaJsonReader, CurvesAreRemappedOntoTheCurrentRange)
{
    // Yaw is -30..30 with rest 0 now.
    const auto readCurve = [](const char* source, const char* range, const char* points) {
        const QByteArray text = QStringLiteral(R"({"major":3,"parameter":{"trackingConnections":[{"sourceId":"%1",
            "curve":{%2"keyframes":[%3]}}]}})")
                                    .arg(source, range, points)
                                    .toUtf8();
        return read(text).parameterSettings->trackingConnections[0].curve;
    };
    const char* identity = R"({"anchor":{"x":0,"y":0},"type":1,"nextControl":{"x":0.3,"y":0}},
                              {"anchor":{"x":1,"y":1},"type":0,"previousControl":{"x":0.7,"y":1}})";
    const Curve half = readCurve("Yaw", R"("min":0,"max":30,)", identity);
    ASSERT_EQ(half.keyframes.size(), 3);
    EXPECT_EQ(half.keyframes[0], (Curve::Keyframe{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Linear}));
    EXPECT_EQ(half.keyframes[1].point, QVector2D(0.5f, 0));
    EXPECT_EQ(half.keyframes[1].previousControl, QVector2D(0.7f, 0));
    EXPECT_EQ(half.keyframes[2].point, QVector2D(1, 1));

    EXPECT_EQ(readCurve("Yaw", R"("min":-45,"max":45,)", identity), Curve()) << "both bounds snap to the range";
    EXPECT_EQ(readCurve("PositionX", R"("min":0,"max":30,)", identity), Curve());
    EXPECT_EQ(readCurve("NotRegistered", R"("min":0,"max":30,)", identity), Curve());
    EXPECT_EQ(readCurve("Yaw", R"("min":"0","max":30,)", identity), Curve());
    EXPECT_EQ(readCurve("Yaw", R"("min":0,"max":30,)", R"({"anchor":{"x":0,"y":0}})").keyframes.size(), 1);

    // EyeOpenLeft (0..2, rest 1) stored for 0..4: the points move to twice their x, and the last
    // one is cut back to x 1.
    const Curve shrunk = readCurve("EyeOpenLeft", R"("min":0,"max":4,)", identity);
    ASSERT_EQ(shrunk.keyframes.size(), 2);
    EXPECT_EQ(shrunk.keyframes[0].point, QVector2D(0, 0));
    EXPECT_EQ(shrunk.keyframes[1].point, QVector2D(1, 1)) << "the part beyond the range is cut at x 1";
    EXPECT_EQ(shrunk.keyframes[1].type, Type::None);
    EXPECT_FALSE(shrunk.keyframes[1].nextControl);

    // Stored for 1..2: the points start in the middle; a first point is added at 0.
    const Curve upper = readCurve("EyeOpenLeft", R"("min":1,"max":2,)", identity);
    EXPECT_EQ(upper.points(), (QList<QVector2D>{{0, 0}, {0.5f, 0}, {1, 1}}));

    // Stored for -2..2: the lower half is cut away.
    const Curve cut = readCurve("EyeOpenLeft", R"("min":-2,"max":2,)", R"(
        {"anchor":{"x":0,"y":0},"type":1},{"anchor":{"x":0.25,"y":0.2},"type":1},
        {"anchor":{"x":0.75,"y":0.8},"type":1,"previousControl":{"x":0.7,"y":0.8}},{"anchor":{"x":1,"y":1},"type":0})");
    EXPECT_EQ(cut.points(), (QList<QVector2D>{{0, 0.2f}, {0.5f, 0.8f}, {1, 1}}));
    EXPECT_FALSE(cut.keyframes[0].previousControl);
}

TEST(VizaJsonReader, OversizedListsAreRefusedWithAClearError)
{
    QByteArray points = "{\"anchor\":{\"x\":0}}";
    for (int i = 0; i < Curve::maxKeyframes; ++i)
        points += ",{\"anchor\":{\"x\":0}}";
    const QByteArray text = R"({"major":3,"parameter":{"trackingConnections":[{"curve":{"keyframes":[)" + points + "]}}]}}";
    EXPECT_EQ(failure<std::runtime_error>(text), "Failed to load viza.json! Too many curve points: 1001 (at most 1000)");
}

class RecordingConverter : public ConverterInterface
{
public:
    explicit RecordingConverter(std::optional<QByteArray> answer)
        : answer(std::move(answer))
    {
    }
    std::optional<QByteArray> convert(const QByteArray& text) override
    {
        seen << text;
        return answer;
    }
    std::optional<QByteArray> answer;
    QList<QByteArray> seen;
};

TEST(ConvertVizaJson, TheInstalledConverterIsAskedFirst)
{
    EXPECT_EQ(convertVizaJson(R"({"major":3,"model":{"name":"Plain"}})").model.name, "Plain");

    auto converter = std::make_shared<RecordingConverter>(QByteArray(R"({"major":3,"model":{"name":"Converted"}})"));
    setVizaJsonConverter(converter);
    EXPECT_EQ(convertVizaJson(R"({"major":1})").model.name, "Converted");
    EXPECT_EQ(converter->seen, QList<QByteArray>{R"({"major":1})"});

    for (const std::optional<QByteArray>& nothing : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        setVizaJsonConverter(std::make_shared<RecordingConverter>(nothing));
        EXPECT_EQ(convertVizaJson(R"({"major":3,"model":{"name":"Plain"}})").model.name, "Plain");
    }
    setVizaJsonConverter(nullptr);
    try {
        convertVizaJson(R"({"major":2})");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to load viza.json! No support version: 2.-1");
    }
}

} // namespace
