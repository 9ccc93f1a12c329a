// The QML preferences live in the default settings store under their group's category, and a
// later engine (as after a restart) reads back what an earlier one set.
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVariant runInEngine(const QByteArray& body)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport \"qrc:/qml/component\"\nQtObject {\n" + body + "\n}\n",
                      QUrl(QStringLiteral("qrc:/test/SettingsProbe.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object ? object->property("result") : QVariant();
}

TEST(XWSettingsStore, WhatOneEngineSetsTheNextReadsFromTheDefaultStore)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
    QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));

    runInEngine("property var result: 0\n"
                "Component.onCompleted: { XWSettings.mainWindow.width = 1000;"
                " XWSettings.updateWindow.skipVersion = \"2.1.0\";"
                " XWSettings.parameterWindow.addFoldedCategories(\"Face\") }");

    QSettings store;
    EXPECT_EQ(store.value(QStringLiteral("mainWindow/width")).toInt(), 1000);
    EXPECT_EQ(store.value(QStringLiteral("updateWindow/skipVersion")).toString(), QStringLiteral("2.1.0"));
    EXPECT_EQ(store.value(QStringLiteral("parameterWindow/foldedCategories")).toStringList(), QStringList{QStringLiteral("Face")});

    // The singleton of the first engine is gone with it; a new engine reads the store.
    EXPECT_EQ(runInEngine("property var result: XWSettings.mainWindow.width").toInt(), 1000);
    EXPECT_EQ(runInEngine("property var result: XWSettings.parameterWindow.foldedCategories.length").toInt(), 1);
    EXPECT_EQ(runInEngine("property var result: XWSettings.mainWindow.height").toInt(), 810);
}

} // namespace
