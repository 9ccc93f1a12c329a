// Every QML file of the compiled-in resources loads and is created without a single warning,
// missing modules included. The list comes from the resources themselves, so a new file is
// covered as soon as it is compiled in.
#include <mutex>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <gtest/gtest.h>

#include "qml/TestVizaGui.h"

namespace {

std::mutex messagesMutex;
QStringList messages;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const std::lock_guard lock(messagesMutex);
    messages.append(message);
}

QStringList takeMessages()
{
    const std::lock_guard lock(messagesMutex);
    return std::exchange(messages, {});
}

QStringList resourceQmlFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

bool isSingleton(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("pragma Singleton");
}

class QmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        static QmlTest::TestVizaGui gui;
        static const bool registered = [] {
            qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
            return true;
        }();
        Q_UNUSED(registered);
        takeMessages();
        previous = qInstallMessageHandler(recordWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QTemporaryDir config;
    QtMessageHandler previous = nullptr;
};

TEST_F(QmlFiles, TheResourcesHoldTheInterface)
{
    const QStringList files = resourceQmlFiles();
    EXPECT_TRUE(files.contains(QStringLiteral(":/qml/component/XWStyle.qml"))) << files.join(u' ').toStdString();
}

TEST_F(QmlFiles, EachLoadsWithoutAWarning)
{
    for (const QString& path : resourceQmlFiles()) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QString url = QStringLiteral("qrc") + path;
        QQmlComponent component(&engine);
        std::unique_ptr<QObject> object;
        if (isSingleton(path)) {
            // A singleton is made when a file that imports its folder first names it.
            const QString folder = url.left(url.lastIndexOf(u'/'));
            const QString name = path.mid(path.lastIndexOf(u'/') + 1).chopped(4);
            component.setData(QStringLiteral("import QtQml\nimport \"%1\"\nQtObject { property var probe: %2 }\n")
                                  .arg(folder, name)
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/test/SingletonProbe.qml")));
        } else {
            component.loadUrl(QUrl(url));
        }
        // A window that its creator binds to a context gets the properties it requires.
        QVariantMap required;
        if (path == QStringLiteral(":/qml/MainWindow.qml"))
            required = {{QStringLiteral("contextId"), QStringLiteral("MainContext0")},
                        {QStringLiteral("firstWindow"), true}};
        else if (path == QStringLiteral(":/qml/SceneWindow.qml"))
            required = {{QStringLiteral("mainCtx"), QVariant::fromValue<QObject*>(nullptr)}};
        else if (path == QStringLiteral(":/qml/model_list/ModelDelegate.qml"))
            required = {
                {QStringLiteral("index"), 0},        {QStringLiteral("model"), QVariant::fromValue<QObject*>(nullptr)},
                {QStringLiteral("iconSrc"), QUrl()}, {QStringLiteral("modelSrc"), QUrl()},
                {QStringLiteral("name"), QString()}, {QStringLiteral("local"), true}};
        object.reset(component.createWithInitialProperties(required));
        EXPECT_TRUE(object) << path.toStdString() << ": " << component.errorString().toStdString();
        if (object && isSingleton(path)) {
            EXPECT_FALSE(object->property("probe").isNull()) << path.toStdString();
        }
        object.reset();
        const QStringList warnings = takeMessages();
        EXPECT_TRUE(warnings.isEmpty()) << path.toStdString() << ":\n" << warnings.join(u'\n').toStdString();
    }
}

// The module names every QML file of the interface, and nothing that is not compiled in.
TEST_F(QmlFiles, TheModuleNamesEveryFile)
{
    for (const char* qmldir : {":/qmldir", ":/XWContext/qmldir"}) {
        QFile file(QString::fromLatin1(qmldir));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], "module XWContext");
        EXPECT_EQ(lines[1], "typeinfo orvena_viza.qmltypes");
        EXPECT_EQ(lines[2], "prefer :/");
        QStringList named;
        for (const QByteArray& line : lines.mid(3)) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(' ');
            ASSERT_EQ(fields.size(), 3) << line.constData();
            EXPECT_EQ(fields[1], "1.0") << line.constData();
            QString fileName = QString::fromUtf8(fields[2].mid(fields[2].lastIndexOf('/') + 1));
            fileName.chop(fileName.endsWith(QStringLiteral(".ui.qml")) ? 7 : 4);
            EXPECT_EQ(QString::fromUtf8(fields[0]), fileName) << line.constData();
            named.append(QStringLiteral(":/") + QString::fromUtf8(fields[2]));
        }
        named.sort();
        EXPECT_EQ(named, resourceQmlFiles()) << qmldir;
    }
}

TEST_F(QmlFiles, TheControlsUseTheBasicStyle)
{
    QFile file(QStringLiteral(":/qtquickcontrols2.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Controls]\nStyle=Basic\n");
}

} // namespace
