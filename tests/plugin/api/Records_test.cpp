#include <bit>
#include <cmath>
#include <limits>

#include <QBuffer>
#include <QEasingCurve>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <gtest/gtest.h>

#include "plugin/api/Message.h"
#include "plugin/api/RecordReaders.h"
#include "plugin/api/RecordWriters.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QString compact(const QJsonValue& value)
{
    QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString base64Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

TEST(RecordsTest, IdsAreDecimalTextOnlyAndAnythingElseNamesNoObject)
{
    const QList<std::pair<QJsonValue, qulonglong>> cases = {
        {QStringLiteral("10001"), 10001},
        {QStringLiteral("0"), 0},
        {QStringLiteral("18446744073709551614"), 18446744073709551614ULL},
        {QStringLiteral("abc"), noId},
        {QString(), noId},
        {QJsonValue(QJsonValue::Undefined), noId},
        {10001, noId},
        {QStringLiteral(" 5"), noId},
        {QStringLiteral("+5"), noId},
        {QStringLiteral("-1"), noId},
        {QStringLiteral("5 "), noId},
        {QStringLiteral("0x10"), noId},
        {QStringLiteral("18446744073709551616"), noId},
        {QStringLiteral("１２"), noId},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(readId(value), expected) << compact(QJsonArray{value}).toStdString();
    EXPECT_EQ(noId, 18446744073709551615ULL);
    EXPECT_EQ(writeId(noId), QStringLiteral("18446744073709551615"));
}

TEST(RecordsTest, TypeAndMethodNamesAreTheBareKeysOnly)
{
    EXPECT_EQ(methodFromName(QStringLiteral("SetTrackingParameterValues")), Method::SetTrackingParameterValues);
    EXPECT_EQ(methodName(Method::SetTrackingParameterValues), QStringLiteral("SetTrackingParameterValues"));
    EXPECT_EQ(typeFromName(QStringLiteral("Response")), Type::Response);
    EXPECT_EQ(typeName(Type::Response), QStringLiteral("Response"));
    // Every method's name comes back to it.
    const QMetaEnum methods = QMetaEnum::fromType<Method::Enum>();
    for (int i = 0; i < methods.keyCount(); ++i) {
        const auto method = static_cast<Method::Enum>(methods.value(i));
        EXPECT_EQ(methodFromName(methodName(method)), method) << methods.key(i);
    }
    // Anything but a bare key names nothing.
    const QString nameless[] = {QStringLiteral("Method::GetScenes"), QStringLiteral("GetScenes") + QChar(0) + "x",
                                QStringLiteral("getscenes"), QStringLiteral(" GetScenes"), QString(),
                                QStringLiteral("NoSuchMethod")};
    for (const QString& name : nameless)
        EXPECT_EQ(methodFromName(name), Method::Enum(0)) << name.toStdString();
    EXPECT_TRUE(methodName(static_cast<Method::Enum>(100000)).isEmpty());
}

TEST(RecordsTest, OutgoingRecordsHaveTheirKeysAndForms)
{
    ModelInfo remote;
    remote.local = false;
    remote.modelId = 10001;
    remote.sceneId = 1;
    remote.name = QStringLiteral("Guest");
    ModelInfo local = remote;
    local.local = true;
    local.modelPath = QStringLiteral("/m/a.model3.json");
    local.iconPath = QStringLiteral("/m/ico_a.png");
    ItemInfo item;
    item.itemId = 20000;
    item.itemPath = QStringLiteral("/i/star.png");
    RegisteredItemInfo animated;
    animated.itemType = QStringLiteral("Animated");
    animated.fps = 24;
    RegisteredItemInfo lower = animated;
    lower.itemType = QStringLiteral("animated");
    RegisteredItemInfo still = animated;
    still.itemType = QStringLiteral("Still");
    RegisteredItemInfo vexalo = animated;
    vexalo.itemType = QStringLiteral("Vexalo");
    RegisteredItemInfo invalid = animated;
    invalid.itemType = QStringLiteral("Invalid");

    const QJsonArray models = writeRecords(QList<ModelInfo>{remote, local});
    EXPECT_EQ(models[0].toObject(),
              parse(R"({"Local":false,"Name":"Guest","ModelId":"10001","SceneId":"1","ModelPath":null,
                        "IconPath":null,"PositionX":0,"PositionY":0,"Scale":0,"Rotation":0})"));
    EXPECT_EQ(models[1].toObject().value(QStringLiteral("ModelPath")).toString(), local.modelPath);
    EXPECT_EQ(models[1].toObject().value(QStringLiteral("IconPath")).toString(), local.iconPath);

    const QJsonObject itemJson = writeRecords(QList<ItemInfo>{item})[0].toObject();
    EXPECT_TRUE(itemJson.value(QStringLiteral("IconPath")).isString()) << "items never write null";
    EXPECT_EQ(itemJson.value(QStringLiteral("IconPath")).toString(), QString());
    EXPECT_EQ(itemJson.value(QStringLiteral("ItemId")).toString(), QStringLiteral("20000"));

    const QJsonArray items = writeRecords(QList<RegisteredItemInfo>{animated, lower, still, vexalo, invalid});
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("Fps")).toInt(), 24);
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(items[i].toObject().contains(QStringLiteral("Fps"))) << i;

    SceneInfo scene{3, {local}, {item}};
    const QJsonObject sceneJson = writeRecords(QList<SceneInfo>{scene})[0].toObject();
    EXPECT_EQ(sceneJson.value(QStringLiteral("SceneId")).toString(), QStringLiteral("3"));
    EXPECT_EQ(sceneJson.value(QStringLiteral("Models")).toArray(), writeRecords(QList<ModelInfo>{local}));
    EXPECT_EQ(sceneJson.value(QStringLiteral("Items")).toArray(), writeRecords(QList<ItemInfo>{item}));
}

TEST(RecordsTest, NumbersAreTheFloatWidenedAndNonFiniteValuesAreNull)
{
    EXPECT_EQ(compact(writeValues({{QStringLiteral("P"), 0.1f}})),
              QStringLiteral(R"([{"Id":"P","Value":0.10000000149011612}])"));
    const float broken[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : broken) {
        EXPECT_TRUE(writeNumber(value).isNull());
        FrameData frame{{{10000, {{QStringLiteral("L"), value}}, {{QStringLiteral("P"), value}}}}};
        EXPECT_EQ(compact(writeFrame(frame)),
                  QStringLiteral(R"({"Models":[{"ModelId":"10000","MorvexParameterValues":[{"Id":"P","Value":null}],)"
                                 R"("VizaParameterValues":[{"Id":"L","Value":null}]}]})"));
    }
    MorvexParameterInfo parameter{QStringLiteral("P"), QStringLiteral("p"), std::nanf(""), 0.0f, 1.0f};
    EXPECT_TRUE(
        writeRecords(QList<MorvexParameterInfo>{parameter})[0].toObject().value(QStringLiteral("Max")).isNull());
}

// The frame event is written straight to text; it must be the envelope writer's bytes exactly,
// whatever the ids and values hold.
TEST(RecordsTest, TheFrameEventTextIsWhatTheEnvelopeWriterMakesOfTheFrame)
{
    const float values[] = {0.1f,
                            -0.0f,
                            3.0f,
                            // Whole numbers the shortest form would write with an exponent.
                            -858783744000000.0f,
                            1e15f,
                            9.2233720e18f,
                            1.8446743e19f,
                            1.8446744e19f,
                            // Whole and below 2^64, yet the writer gives it an exponent, which is
                            // shorter (found by the frame fuzzer).
                            std::bit_cast<float>(0x5f00f0f0u),
                            1e16f,
                            1e30f,
                            -2.5e-7f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity()};
    const QString ids[] = {QStringLiteral("ParamAngleX"), QString(),
                           QStringLiteral(R"(a"b\c/d)"),  QStringLiteral("tab\tnew\nline\x01\x1f\x7f"),
                           QStringLiteral("口パク"),      QString(QChar(0xd800)) + QStringLiteral("lone"),
                           QStringLiteral("\U0001F600")};
    ModelFrame first{10000, {}, {}};
    int index = 0;
    for (const QString& id : ids)
        for (float value : values) {
            first.vizaParameterValues.insert(id + QString::number(index), value);
            first.morvexParameterValues.insert(QString::number(index++) + id, -value);
        }
    const FrameData frames[] = {{}, {{first}}, {{first, ModelFrame{18446744073709551615ULL, {}, {}}}}};
    for (const FrameData& frame : frames) {
        Message message;
        message.type = Type::Event;
        message.method = Method::NotifyFrameUpdated;
        message.data = writeFrame(frame);
        const qint64 timestamp = message.timestamp.toMSecsSinceEpoch();
        EXPECT_EQ(writeFrameMessage(frame, timestamp),
                  QJsonDocument(message.toJsonObject()).toJson(QJsonDocument::Compact))
            << frame.models.size();
    }
}

TEST(RecordsTest, ThePartsTreeNestsChildrenAndDrawablesHaveNone)
{
    EXPECT_EQ(writePartsTree({QStringLiteral("10000"), QStringLiteral("M"), QStringLiteral("Model"), {}}),
              parse(R"({"Id":"10000","Name":"M","Type":"Model","Children":[]})"));
    const PartsTreeNode drawable{QStringLiteral("D"),
                                 QStringLiteral("d"),
                                 QStringLiteral("Drawable"),
                                 {{QStringLiteral("X"), QString(), QStringLiteral("Part"), {}}}};
    const PartsTreeNode part{QStringLiteral("P"), QStringLiteral("p"), QStringLiteral("Part"), {drawable}};
    EXPECT_EQ(writePartsTree(part),
              parse(R"({"Id":"P","Name":"p","Type":"Part","Children":[{"Id":"D","Name":"d","Type":"Drawable"}]})"));

    // A deep part hierarchy, as the model's own check allows it, is written whole.
    PartsTreeNode chain{QStringLiteral("leaf"), QString(), QStringLiteral("Drawable"), {}};
    for (int depth = 0; depth < 200; ++depth)
        chain = PartsTreeNode{QStringLiteral("p%1").arg(depth), QString(), QStringLiteral("Part"), {chain}};
    QJsonObject node = writePartsTree(chain);
    int depth = 0;
    while (node.contains(QStringLiteral("Children"))) {
        node = node.value(QStringLiteral("Children")).toArray().first().toObject();
        ++depth;
    }
    EXPECT_EQ(depth, 200);
    EXPECT_EQ(node.value(QStringLiteral("Id")).toString(), QStringLiteral("leaf"));
}

TEST(RecordsTest, TransitionsReadPresentKeysAndEasingNames)
{
    const QList<std::pair<QString, int>> easings = {
        {QStringLiteral("Linear"), 0},
        {QStringLiteral("InQuad"), 1},
        {QStringLiteral("inQuad"), 0},
        {QStringLiteral("OutInBounce"), 40},
        {QStringLiteral("InCurve"), 0},
        {QStringLiteral("Custom"), 0},
        {QString(), 0},
        {QStringLiteral("InQuad "), 0},
        {QStringLiteral("QEasingCurve::InQuad"), 0},
        {QStringLiteral("OutInCirc"), 28},
    };
    for (const auto& [name, value] : easings)
        EXPECT_EQ(easingFromName(name), value) << name.toStdString();

    const Transition nothing = readTransition({});
    EXPECT_FALSE(nothing.absolute);
    EXPECT_EQ(nothing.delay, 0.0f);
    EXPECT_EQ(nothing.easing, int(QEasingCurve::Linear));
    EXPECT_FALSE(nothing.positionX || nothing.positionY || nothing.scale || nothing.rotation);

    const Transition some = readTransition(parse(
        R"({"Absolute":true,"Delay":1.5,"InterpolationType":"OutInBounce","PositionX":null,"Scale":-1,"Rotation":"x"})"));
    EXPECT_TRUE(some.absolute);
    EXPECT_EQ(some.delay, 1.5f);
    EXPECT_EQ(some.easing, 40);
    ASSERT_TRUE(some.positionX);
    EXPECT_EQ(*some.positionX, 0.0f);
    EXPECT_FALSE(some.positionY);
    ASSERT_TRUE(some.scale);
    EXPECT_EQ(*some.scale, -1.0f);
    ASSERT_TRUE(some.rotation);
    EXPECT_EQ(*some.rotation, 0.0f);
}

TEST(RecordsTest, ColourObjectsNeedRedGreenAndBlueAndAreClamped)
{
    struct Case
    {
        const char* json;
        bool valid;
        QColor expected;
    };
    const QList<Case> cases = {
        {R"({"Red":300,"Green":-5,"Blue":128})", true, QColor(255, 0, 128, 255)},
        {R"({"Red":300,"Green":-5,"Blue":128,"Float":true})", true, QColor::fromRgbF(1, 0, 1, 1)},
        {R"({"Red":10.9,"Green":20,"Blue":30,"Alpha":40.5})", true, QColor(10, 20, 30, 40)},
        {R"({"Red":0,"Green":0,"Blue":0,"Alpha":"opaque"})", true, QColor(0, 0, 0, 255)},
        {R"({"Red":1,"Green":0.5,"Blue":0,"Alpha":-1,"Float":true})", true, QColor::fromRgbF(1, 0.5f, 0, 0)},
        {R"({"Red":1,"Green":2})", false, QColor()},
        {R"({"Red":1,"Green":2,"Blue":"3"})", false, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DrawableColor color = readDrawableColor(QJsonObject{{QStringLiteral("MultiplyColor"), parse(c.json)}});
        EXPECT_EQ(color.multiplyColor.isValid(), c.valid);
        EXPECT_FALSE(color.screenColor.isValid());
        if (c.valid) {
            EXPECT_EQ(color.multiplyColor.rgba64(), c.expected.rgba64());
        }
    }
    const DrawableColor screen =
        readDrawableColor(parse(R"({"MultiplyColor":[1,2,3],"ScreenColor":{"Red":1,"Green":2,"Blue":3}})"));
    EXPECT_FALSE(screen.multiplyColor.isValid());
    EXPECT_EQ(screen.screenColor, QColor(1, 2, 3));
}

TEST(RecordsTest, MapsAndListsKeepTheLaterValueAndReadOddElementsAsDefaults)
{
    const QHash<QString, float> floats =
        readFloatMap(parse(R"({"v":[{"Id":"A","Value":1},{"Id":"A","Value":2},{"Id":"B","Value":"x"},7,{"Value":3}]})")
                         .value(QStringLiteral("v")));
    EXPECT_EQ(floats,
              (QHash<QString, float>{{QStringLiteral("A"), 2.0f}, {QStringLiteral("B"), 0.0f}, {QString(), 3.0f}}));

    const QHash<QString, QJsonValue> values =
        readJsonMap(parse(R"({"v":[{"Id":"A","Value":[1]},{"Id":"B"},{"Id":"C","Value":null},{"Id":"D","Value":"t"}]})")
                        .value(QStringLiteral("v")));
    EXPECT_EQ(values.value(QStringLiteral("A")), QJsonValue(QJsonArray{1}));
    EXPECT_TRUE(values.value(QStringLiteral("B")).isNull());
    EXPECT_TRUE(values.value(QStringLiteral("C")).isNull());
    EXPECT_EQ(values.value(QStringLiteral("D")), QJsonValue(QStringLiteral("t")));

    EXPECT_EQ(readTextList(parse(R"({"v":["a",1,"a",null]})").value(QStringLiteral("v"))),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("a"), QString()}));
    EXPECT_TRUE(readTextList(QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(readFloatMap(QJsonObject()).isEmpty());
}

TEST(RecordsTest, PlugInIdentityIsReadDifferentlyForRegistrationAndReconnection)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QJsonObject data{
        {QStringLiteral("Name"), QStringLiteral("P")},    {QStringLiteral("Developer"), QStringLiteral("D")},
        {QStringLiteral("Version"), QStringLiteral("2")}, {QStringLiteral("Token"), QStringLiteral("sent")},
        {QStringLiteral("Icon"), base64Png(image)},       {QStringLiteral("IsTrackingDevice"), true}};
    const PluginInfo registering = readRegisterPluginInfo(data, QStringLiteral("held"), QStringLiteral("1.0.0"));
    EXPECT_EQ(registering.token, QStringLiteral("held"));
    EXPECT_EQ(registering.name, QStringLiteral("P"));
    EXPECT_EQ(registering.developer, QStringLiteral("D"));
    EXPECT_EQ(registering.version, QStringLiteral("2"));
    EXPECT_EQ(registering.apiVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(registering.icon.size(), QSize(3, 2));
    EXPECT_TRUE(registering.isTrackingDevice);

    const PluginInfo establishing = readEstablishConnectionInfo(data, QStringLiteral("1.2.0"));
    EXPECT_EQ(establishing.token, QStringLiteral("sent"));
    EXPECT_EQ(establishing.name, QStringLiteral("P"));
    EXPECT_EQ(establishing.version, QStringLiteral("2"));
    EXPECT_EQ(establishing.developer, QString());
    EXPECT_TRUE(establishing.icon.isNull());
    EXPECT_FALSE(establishing.isTrackingDevice);
}

TEST(RecordsTest, IconsAreStandardBase64PngAndABrokenOrHugeIconStaysNull)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    const QString text = writeIcon(image);
    EXPECT_TRUE(text.endsWith(QLatin1Char('=')) || text.size() % 4 == 0);
    EXPECT_TRUE(QByteArray::fromBase64(text.toLatin1()).startsWith("\x89PNG"));
    const QImage back = readIcon(text);
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(2, 2), image.pixelColor(2, 2));
    EXPECT_EQ(writeIcon(QImage()), QString());

    EXPECT_TRUE(readIcon(QString()).isNull());
    EXPECT_TRUE(readIcon(QStringLiteral("not an image")).isNull());
    // Characters outside the alphabet are skipped, as line breaks in pasted Base64 are.
    QString wrapped = text;
    wrapped.insert(8, QStringLiteral("\n"));
    EXPECT_EQ(readIcon(wrapped).size(), image.size());
    // A header that claims 60000 x 60000 pixels: over the image allocation limit, no memory is spent.
    QImageReader::setAllocationLimit(1024);
    EXPECT_TRUE(
        readIcon(QStringLiteral(
                     "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAYAAACA0nVCAAAADElEQVR4nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC"))
            .isNull());
}

TEST(RecordsTest, InsertedParametersReadEveryElementWithDefaults)
{
    const QList<VizaParameterInfo> parameters = readVizaParameters(
        parse(R"({"v":[{"Id":"X","Group":"G","Max":1,"Min":-1,"Base":0.5,"Repeat":true,"CreatedBy":"me"},"odd"]})")
            .value(QStringLiteral("v")));
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters[0].id, QStringLiteral("X"));
    EXPECT_EQ(parameters[0].group, QStringLiteral("G"));
    EXPECT_EQ(parameters[0].createdBy, QString()) << "never read from a plug-in";
    EXPECT_EQ(parameters[0].max, 1.0f);
    EXPECT_EQ(parameters[0].min, -1.0f);
    EXPECT_EQ(parameters[0].base, 0.5f);
    EXPECT_TRUE(parameters[0].repeat);
    EXPECT_EQ(parameters[1].id, QString());
    EXPECT_FALSE(parameters[1].repeat);
}
