#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/scene/SceneFile.h"
#include "core/scene/SceneManager.h"

// A live core with an empty scenes folder and the demo character at models/Nori of the data
// folder, for the tests of saved scenes; the folder goes again after each test.
class ScenesFolderTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QDir(scenesFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenesFolder()));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR),
                   QDir(Vexalo::Orvena::Viza::applicationDataFolder()).filePath("models/Nori"));
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(scenesFolder()).removeRecursively();
        CoreTest::TearDown();
    }

    static QString scenesFolder() { return Vexalo::Orvena::Viza::SceneManager::scenesFolderPath(); }
    static QString scenePath(const QString& name) { return QDir(scenesFolder()).filePath(name); }
    static QString modelPath()
    {
        return QDir(Vexalo::Orvena::Viza::applicationDataFolder()).filePath("models/Nori/Nori.model3.json");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QJsonObject object(const QString& path) { return QJsonDocument::fromJson(contents(path)).object(); }
};
