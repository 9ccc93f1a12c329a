#include "app/LayoutReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::startTestHooksIfAsked;
using Vexalo::Orvena::Viza::windowLayout;

// A window whose items show every case the report tells apart.
constexpr const char* source = R"(
import QtQuick
Item {
    width: 300; height: 200
    Text { objectName: "fits"; text: "OK"; x: 10; y: 10 }
    Text { objectName: "padded"; text: "R"; x: 100; y: 10; width: 80; leftPadding: 6; rightPadding: 4; horizontalAlignment: Text.AlignRight }
    Text { objectName: "tooWide"; width: 20; text: "Far too long for its box"; x: 10; y: 40 }
    Text { objectName: "elided"; width: 20; elide: Text.ElideRight; text: "Far too long for its box"; y: 70 }
    Item {
        objectName: "clipper"; clip: true; x: 250; width: 40; height: 40
        Rectangle { objectName: "inner"; x: 20; width: 100; height: 10 }
    }
    Rectangle { objectName: "pastTheEdge"; x: 280; y: 150; width: 50; height: 5 }
    TextEdit { objectName: "notes"; y: 100; width: 200; height: 40; textFormat: TextEdit.RichText; text: "<p>New <b>look</b></p>" }
    TextInput { objectName: "field"; y: 150; width: 100; height: 20; text: "typed" }
    TextInput { objectName: "secret"; y: 170; width: 100; height: 20; text: "key"; echoMode: TextInput.Password; passwordCharacter: "*" }
    Rectangle { objectName: "hidden"; visible: false; Text { objectName: "underHidden"; text: "x" } }
    Rectangle { objectName: "transparent"; opacity: 0; Text { objectName: "underTransparent"; text: "x" } }
}
)";

QJsonObject itemNamed(const QJsonArray& items, const QString& name)
{
    for (const QJsonValue& item : items)
        if (item[QStringLiteral("name")].toString() == name)
            return item.toObject();
    return {};
}

struct Layout : testing::Test
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> content;

    void SetUp() override
    {
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/LayoutReportTest.qml")));
        content.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(content, nullptr) << component.errorString().toStdString();
        window.resize(300, 200);
        window.setTitle(QStringLiteral("Layout"));
        content->setParentItem(window.contentItem());
    }
};

} // namespace

TEST_F(Layout, ReportsWhatShowsWithItsTextMeasuresAndTheClippedRectangle)
{
    const QJsonObject report = windowLayout(&window);
    EXPECT_EQ(report[QStringLiteral("title")].toString(), "Layout");
    EXPECT_EQ(report[QStringLiteral("geometry")].toArray()[2].toDouble(), 300.0);
    const QJsonArray items = report[QStringLiteral("items")].toArray();

    const QJsonObject fits = itemNamed(items, "fits");
    ASSERT_FALSE(fits.isEmpty());
    EXPECT_EQ(fits[QStringLiteral("text")].toString(), "OK");
    EXPECT_LE(fits[QStringLiteral("contentWidth")].toDouble(),
              fits[QStringLiteral("rect")].toArray()[2].toDouble() + 0.5);

    // The drawn text of a right-aligned, padded text ends at its right padding.
    const QJsonObject padded = itemNamed(items, "padded");
    const QJsonArray drawn = padded[QStringLiteral("textRect")].toArray();
    EXPECT_NEAR(drawn[0].toDouble() + drawn[2].toDouble(), 100.0 + 80.0 - 4.0, 0.5);
    EXPECT_EQ(padded[QStringLiteral("room")].toArray()[2].toDouble(), 70.0);

    const QJsonObject tooWide = itemNamed(items, "tooWide");
    EXPECT_GT(tooWide[QStringLiteral("contentWidth")].toDouble(), 20.0);
    EXPECT_EQ(tooWide[QStringLiteral("elide")].toInt(), int(Qt::ElideNone));
    const QJsonObject elided = itemNamed(items, "elided");
    EXPECT_TRUE(elided[QStringLiteral("truncated")].toBool());
    EXPECT_NE(elided[QStringLiteral("elide")].toInt(), int(Qt::ElideNone));

    // The clipping parent leaves 20 of the inner rectangle's 100.
    const QJsonArray visible = itemNamed(items, "inner")[QStringLiteral("visibleRect")].toArray();
    EXPECT_EQ(visible[0].toDouble(), 270.0);
    EXPECT_EQ(visible[2].toDouble(), 20.0);
    EXPECT_EQ(itemNamed(items, "inner")[QStringLiteral("rect")].toArray()[2].toDouble(), 100.0);

    // The window's edge cuts nothing: what reaches past it shows whole.
    EXPECT_EQ(itemNamed(items, "pastTheEdge")[QStringLiteral("visibleRect")].toArray()[2].toDouble(), 50.0);

    // An edit tells what it shows, rich text without its markup.
    EXPECT_EQ(itemNamed(items, "notes")[QStringLiteral("text")].toString(), "New look");
    // A field tells what it shows, a password field never its text.
    EXPECT_EQ(itemNamed(items, "field")[QStringLiteral("text")].toString(), "typed");
    EXPECT_EQ(itemNamed(items, "secret")[QStringLiteral("text")].toString(), "***");

    for (const char* gone : {"hidden", "underHidden", "transparent", "underTransparent"})
        EXPECT_TRUE(itemNamed(items, gone).isEmpty()) << gone;
}

TEST_F(Layout, TheHookAnswersTheLayoutOfTheShownWindowsOnTheSocketItWasGiven)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("hooks"));
    qputenv("VIZA_TEST_HOOKS", path.toLocal8Bit());
    QObject owner;
    qint64 framesRun = 41;
    startTestHooksIfAsked(&owner, [&framesRun] { return framesRun; });
    qunsetenv("VIZA_TEST_HOOKS");
    window.show();

    // The server answers from this thread's event loop, which the wait keeps running.
    const auto ask = [&path](const QByteArray& request) {
        QLocalSocket socket;
        socket.connectToServer(path);
        socket.write(request);
        QByteArray reply;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                reply += socket.readAll();
                return reply.endsWith('\n');
            },
            5000))
            << "no whole answer to " << request.trimmed().constData();
        return QJsonDocument::fromJson(reply).object();
    };
    const QJsonArray windows = ask("layout\n")[QStringLiteral("windows")].toArray();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0][QStringLiteral("title")].toString(), "Layout");
    // The frames are counted when asked, not when the hook started.
    ++framesRun;
    EXPECT_EQ(ask("frames\n")[QStringLiteral("frames")].toInteger(), 42);
    EXPECT_TRUE(ask("anything else\n").isEmpty());
}
