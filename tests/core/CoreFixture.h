#pragma once
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/VizaCore.h"
#include "framework/FrameworkStartup.h"

// Every file below `from`, copied to the same relative path below `to`.
inline void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

// A core over a network manager that is never used, with the data folders in Qt's test
// locations so no test touches the user's own.
class CoreTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        Vexalo::Orvena::Framework::startFramework();
    }
    static void TearDownTestSuite() { Vexalo::Orvena::Framework::disposeFramework(); }

    void SetUp() override { core = std::make_unique<Vexalo::Orvena::Viza::VizaCore>(&network); }
    void TearDown() override { core.reset(); }

    QNetworkAccessManager network;
    std::unique_ptr<Vexalo::Orvena::Viza::VizaCore> core;
};
