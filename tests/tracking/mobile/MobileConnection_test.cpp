#include <gtest/gtest.h>

#include <QSignalSpy>
#include <stdexcept>

#include "MobileTestSupport.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;

namespace {

std::string handleError(MobileConnection& connection, const QByteArray& bytes)
{
    try {
        connection.handleMessage(bytes);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

struct Spies
{
    explicit Spies(MobileConnection* c)
        : projection(c, &MobileConnection::projectionMatrixReceived)
        , view(c, &MobileConnection::viewMatrixReceived)
        , pose(c, &MobileConnection::poseMatrixReceived)
        , blendShapes(c, &MobileConnection::blendShapesReceived)
        , parameters(c, &MobileConnection::parametersReceived)
        , faceFound(c, &MobileConnection::faceFoundReceived)
        , pushed(c, &MobileConnection::pushed)
        , released(c, &MobileConnection::released)
        , clicked(c, &MobileConnection::clicked)
        , checked(c, &MobileConnection::checked)
        , valueChanged(c, &MobileConnection::valueChanged)
        , userName(c, &MobileConnection::userNameReceived)
        , nameChanged(c, &MobileConnection::nameChanged)
    {
    }

    int total() const
    {
        return int(projection.count() + view.count() + pose.count() + blendShapes.count() + parameters.count()
                   + faceFound.count() + pushed.count() + released.count() + clicked.count() + checked.count()
                   + valueChanged.count() + userName.count() + nameChanged.count());
    }

    QSignalSpy projection, view, pose, blendShapes, parameters, faceFound, pushed, released, clicked, checked,
        valueChanged, userName, nameChanged;
};

} // namespace

TEST(MobileConnection, EachAddressChecksItsArguments)
{
    struct Case
    {
        const char* tail;
        QVariantList arguments;
        const char* error; // empty: accepted
    };
    const QVariant text(QStringLiteral("face-1"));
    const Case cases[] = {
        {"ARKit/Camera", floats(32), ""},
        {"ARKit/Camera", floats(31), "invalid arguments: Camera"},
        {"ARKit/Camera", floats(18) + QVariantList{QVariant(1)} + floats(13), "invalid arguments: Camera"},
        {"ARKit/FaceTracking/Pose", QVariantList{text} + floats(16), ""},
        {"ARKit/FaceTracking/Pose", QVariantList{text} + floats(15), "invalid arguments: Pose"},
        {"ARKit/FaceTracking/Pose", floats(17), "invalid arguments: Pose"},
        {"ARKit/FaceTracking/BlendShapeLocations", QVariantList{text} + floats(52), ""},
        {"ARKit/FaceTracking/BlendShapeLocations", QVariantList{text} + floats(53), "invalid arguments: BlendShape"},
        {"ARKit/FaceTracking/CalculatedParameters", QVariantList{text} + floats(18), ""},
        {"ARKit/FaceTracking/CalculatedParameters", QVariantList{text} + floats(17), "invalid arguments: Parameters"},
        {"ARKit/FaceTracking/FaceFound", {QVariant(1)}, ""},
        {"ARKit/FaceTracking/FaceFound", {QVariant(1.0f)}, "invalid arguments: FaceFound"},
        {"ARKit/FaceTracking/FaceFound", {QVariant(1), QVariant(1)}, "invalid arguments: FaceFound"},
        {"Actions/Pushed", {}, ""},
        {"Actions/Pushed", {QVariant(QString("Ctrl+1")), QVariant(2)}, "invalid arguments: Pushed"},
        {"Actions/Released", {QVariant(3)}, "invalid arguments: Released"},
        {"Actions/Clicked", {QVariant(1.0f)}, "invalid arguments: Clicked"},
        {"Actions/Checked", {}, ""},
        {"Actions/Checked", {QVariant(QString("a")), QVariant(1)}, "invalid arguments: Checked"},
        {"Actions/Checked", {QVariant(QString("a"))}, "invalid arguments: Checked"},
        {"Actions/ValueChanged", {QVariant(QString("a")), QVariant(0.5f)}, ""},
        {"Actions/ValueChanged", {QVariant(QString("a")), QVariant(1)}, "invalid arguments: ValueChanged"},
        {"Actions/ValueChanged", {QVariant(QString("a"))}, "invalid arguments: ValueChanged"},
        {"UserName", {QVariant(QString("Kaede")), QVariant(9)}, ""},
        {"UserName", {}, "invalid arguments: UserName"},
        {"UserName", {QVariant(4)}, "invalid arguments: UserName"},
        {"Nope", {}, "unknown address pattern: /Vexalo/Orvena/VIZA/Tracker/Nope"},
        {"userName", {QVariant(QString("x"))}, "unknown address pattern: /Vexalo/Orvena/VIZA/Tracker/userName"},
    };
    for (const Case& c : cases) {
        TestConnection connection("phone");
        Spies spies(&connection);
        EXPECT_EQ(handleError(connection, phoneMessage(c.tail, c.arguments)), c.error) << c.tail;
        if (*c.error)
            EXPECT_EQ(spies.total(), 0) << c.tail << ": a refused message emits nothing";
        else
            EXPECT_GE(spies.total(), 1) << c.tail;
    }
}

TEST(MobileConnection, TheVersionComesFirstAndIsKeptWhenTheRestIsRefused)
{
    TestConnection connection("phone");
    EXPECT_EQ(handleError(connection, phoneMessage("Nope", {}, 3, 4)),
              "unknown address pattern: /Vexalo/Orvena/VIZA/Tracker/Nope");
    EXPECT_EQ(connection.majorVersion(), 3);
    EXPECT_EQ(connection.minorVersion(), 4);

    Mobile::OscMessage noMinor;
    noMinor.address = trackerAddress("UserName");
    noMinor.arguments = {QVariant(5), QVariant(1.0f), QVariant(QString("x"))};
    EXPECT_EQ(handleError(connection, noMinor.toBytes()), "invalid arguments");
    EXPECT_EQ(connection.majorVersion(), 5) << "the major version is stored before the minor is looked at";
    EXPECT_EQ(connection.minorVersion(), 4);

    noMinor.arguments = {QVariant(7)};
    EXPECT_EQ(handleError(connection, noMinor.toBytes()), "invalid arguments");
    EXPECT_EQ(connection.majorVersion(), 5);

    Spies spies(&connection);
    EXPECT_EQ(handleError(connection, QByteArray()), "");
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(handleError(connection, QByteArray("/x")), "invalid bytes: string");
}

TEST(MobileConnection, FaceMessagesCarryTheirValuesAndUuid)
{
    TestConnection connection("phone");
    Spies spies(&connection);

    ASSERT_EQ(handleError(connection, phoneMessage("ARKit/Camera", floats(32, 1.0f, 1.0f))), "");
    ASSERT_EQ(spies.projection.count(), 1);
    ASSERT_EQ(spies.view.count(), 1);
    const QMatrix4x4 projection = spies.projection.at(0).at(0).value<QMatrix4x4>();
    // Column-major: the second value sent is row 2 of column 1.
    EXPECT_EQ(projection(0, 0), 1.0f);
    EXPECT_EQ(projection(1, 0), 2.0f);
    EXPECT_EQ(projection(0, 1), 5.0f);
    EXPECT_EQ(spies.view.at(0).at(0).value<QMatrix4x4>()(3, 3), 32.0f);

    ASSERT_EQ(handleError(connection, phoneMessage("ARKit/FaceTracking/BlendShapeLocations",
                                                   QVariantList{QVariant(QString("face-A"))} + floats(52, 0.0f, 0.01f))),
              "");
    EXPECT_EQ(connection.uuid(), "face-A");
    ASSERT_EQ(spies.blendShapes.count(), 1);
    const auto weights = spies.blendShapes.at(0).at(0).value<BlendShapeWeights>();
    EXPECT_FLOAT_EQ(weights[51], 0.51f);

    ASSERT_EQ(handleError(connection, phoneMessage("ARKit/FaceTracking/CalculatedParameters",
                                                   QVariantList{QVariant(QString("face-B"))} + floats(18, 1.0f, 1.0f))),
              "");
    EXPECT_EQ(connection.uuid(), "face-B");
    EXPECT_EQ(spies.parameters.at(0).at(0).value<CalculatedParameters>()[17], 18.0f);

    // A float refused after the uuid was taken keeps the new uuid.
    EXPECT_EQ(handleError(connection, phoneMessage("ARKit/FaceTracking/Pose",
                                                   QVariantList{QVariant(QString("face-C")), QVariant(1)} + floats(15))),
              "invalid arguments: Pose");
    EXPECT_EQ(connection.uuid(), "face-C");
    EXPECT_EQ(spies.pose.count(), 0);

    ASSERT_EQ(handleError(connection, phoneMessage("ARKit/FaceTracking/FaceFound", {QVariant(7)})), "");
    ASSERT_EQ(handleError(connection, phoneMessage("ARKit/FaceTracking/FaceFound", {QVariant(0)})), "");
    EXPECT_TRUE(spies.faceFound.at(0).at(0).toBool());
    EXPECT_FALSE(spies.faceFound.at(1).at(0).toBool());
}

TEST(MobileConnection, ButtonsControlsAndUserName)
{
    TestConnection connection("phone");
    Spies spies(&connection);

    ASSERT_EQ(handleError(connection, phoneMessage("Actions/Pushed")), "");
    ASSERT_EQ(spies.pushed.count(), 1);
    EXPECT_TRUE(spies.pushed.at(0).at(0).toStringList().isEmpty());
    ASSERT_EQ(handleError(connection, phoneMessage("Actions/Clicked", {QVariant(QString("Ctrl+1")),
                                                                       QVariant(QString("Shift+F2"))})),
              "");
    EXPECT_EQ(spies.clicked.at(0).at(0).toStringList(), (QStringList{"Ctrl+1", "Shift+F2"}));

    ASSERT_EQ(handleError(connection, phoneMessage("Actions/ValueChanged",
                                                   {QVariant(QString("a")), QVariant(0.5f), QVariant(QString("a")),
                                                    QVariant(0.75f), QVariant(QString("b")), QVariant(-1.0f)})),
              "");
    const auto values = spies.valueChanged.at(0).at(0).value<QHash<QString, float>>();
    EXPECT_EQ(values, (QHash<QString, float>{{"a", 0.75f}, {"b", -1.0f}}));

    ASSERT_EQ(handleError(connection, phoneMessage("UserName", {QVariant(QString("Kaede"))})), "");
    ASSERT_EQ(handleError(connection, phoneMessage("UserName", {QVariant(QString("Kaede"))})), "");
    EXPECT_EQ(spies.userName.count(), 2);
    EXPECT_EQ(spies.nameChanged.count(), 1) << "the same name again is no change";
    ASSERT_EQ(handleError(connection, phoneMessage("UserName", {QVariant(QString("Ren"))})), "");
    EXPECT_EQ(spies.nameChanged.count(), 2);
    EXPECT_EQ(connection.name(), "Ren");

    // Names are cut where the screens and calibrations can hold them, never inside a pair.
    const QString longName = QString(200, QChar(u'x'));
    ASSERT_EQ(handleError(connection, phoneMessage("UserName", {QVariant(longName)})), "");
    EXPECT_EQ(connection.name(), QString(128, QChar(u'x')));
    const QString pairs = QString(127, QChar(u'y')) + QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    ASSERT_EQ(handleError(connection, phoneMessage("UserName", {QVariant(pairs)})), "");
    EXPECT_EQ(connection.name(), QString(127, QChar(u'y')));
}
