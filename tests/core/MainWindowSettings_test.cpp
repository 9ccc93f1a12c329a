#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// The names and format the program's main routine sets before any window exists.
class MainWindowGroup : public testing::Test
{
protected:
    void SetUp() override
    {
        organization = QCoreApplication::organizationName();
        application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName("Vexalo");
        QCoreApplication::setApplicationName("orvena VIZA");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings().clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void TearDown() override
    {
        QSettings().clear();
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    }
    void store(const QVariantMap& values)
    {
        QSettings ini;
        ini.beginGroup("mainWindow");
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
    }

    QString organization;
    QString application;
};

} // namespace

TEST_F(MainWindowGroup, AFreshInstallation)
{
    EXPECT_EQ(Settings::mainWindowPosition(), QPoint(0, 0));
    EXPECT_EQ(Settings::mainWindowSize(), QSize(0, 0));
    EXPECT_EQ(Settings::mainWindowColor(), QColor(0, 0, 0, 0));
    EXPECT_EQ(Settings::mainWindowVideo(), "");
    EXPECT_EQ(Settings::mainWindowBackgroundState(), "image");
    // The plain picture, which need not exist yet; the official one once it is installed.
    EXPECT_EQ(Settings::mainWindowImage(), QUrl::fromLocalFile(backgroundsDir() + "/01_purple.png").toString());
    ASSERT_TRUE(QDir().mkpath(backgroundsDir()));
    QFile official(backgroundsDir() + "/orvena_official_01_purple.png");
    ASSERT_TRUE(official.open(QIODevice::WriteOnly));
    official.close();
    EXPECT_EQ(Settings::mainWindowImage(), QUrl::fromLocalFile(official.fileName()).toString());
}

TEST_F(MainWindowGroup, TheBackgroundStateOfOlderFiles)
{
    struct Case
    {
        QVariantMap stored;
        const char* expected;
    };
    const Case cases[] = {
        {{{"imageVisible", false}, {"colorVisible", true}}, "color"},
        {{{"imageVisible", false}, {"colorVisible", false}}, "transparent"},
        {{{"imageVisible", true}, {"colorVisible", true}}, "image"},
        {{{"imageVisible", false}, {"backgroundState", "video"}}, "video"},
    };
    for (const Case& c : cases) {
        QSettings().clear();
        store(c.stored);
        EXPECT_EQ(Settings::mainWindowBackgroundState(), c.expected);
    }
}

TEST_F(MainWindowGroup, StoredValuesAndTheCorrectedPositionOutliveAReset)
{
    store({{"width", 1280}, {"height", 720}, {"color", "#80ff0000"}, {"video", "file:///v.mp4"}});
    Settings::setMainWindowPosition({-40, 120});
    {
        Settings s(nullptr);
        s.load();
        s.save();
    }
    resetSettingsIni();
    EXPECT_EQ(Settings::mainWindowPosition(), QPoint(-40, 120));
    EXPECT_EQ(Settings::mainWindowSize(), QSize(1280, 720));
    EXPECT_EQ(Settings::mainWindowColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(Settings::mainWindowVideo(), "file:///v.mp4");
    EXPECT_NE(QSettings().fileName(), settingsIniPath());
}
