// The about box's context: the version it names, the licence texts it may read and the pages
// and boxes it opens.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "online/account/UrlOpener.h"
#include "qml/about/AboutContext.h"
#include "qtex/Dialogs.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::Qml::AboutContext;

int warningsIn(const FrameworkTest::LogCapture& log)
{
    int count = 0;
    for (const auto& message : log.all())
        count += message.type == QtWarningMsg;
    return count;
}

TEST(AboutContext, TheDetailVersionJoinsTheBuildsDetailOnlyWhenThereIsOne)
{
    EXPECT_EQ(AboutContext::composeDetailVersion(QStringLiteral("2.7.2"), QStringLiteral("1002.1409")),
              QStringLiteral("2.7.2+1002.1409"));
    EXPECT_EQ(AboutContext::composeDetailVersion(QStringLiteral("2.7.2"), QString()), QStringLiteral("2.7.2"));

    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7.2"));
    AboutContext about(nullptr, nullptr);
    EXPECT_EQ(about.objectName(), QStringLiteral("About"));
    EXPECT_EQ(about.detailVersion(), QStringLiteral("2.7.2+1002.1409"));
    EXPECT_TRUE(about.ovrLipSyncEnabled());
    EXPECT_TRUE(about.gitHash().contains(QRegularExpression(QStringLiteral("^[0-9a-f]{9}$"))))
        << about.gitHash().toStdString();
    QCoreApplication::setApplicationVersion(version);
}

TEST(AboutContext, ReadsCompiledInLicenceTexts)
{
    AboutContext about(nullptr, nullptr);
    FrameworkTest::LogCapture log;
    const QString qt = about.readTextFile(QStringLiteral(":/qml/licenses/qt.txt"));
    EXPECT_TRUE(qt.contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
    EXPECT_EQ(about.readTextFile(QStringLiteral("qrc:/qml/licenses/qt.txt")), qt);
    EXPECT_FALSE(about.readTextFile(QStringLiteral(":/qml/licenses/noto_sans_jp.txt")).isEmpty());
    EXPECT_EQ(warningsIn(log), 0);
}

// Only resources and the licence folder beside the program: any other path QML hands over is
// refused the same way as a missing file.
TEST(AboutContext, ReadsNothingOutsideTheResourcesAndTheLicenceFolder)
{
    AboutContext about(nullptr, nullptr);
    const QString folder = AboutContext::licenseFolder();
    const bool made = QDir().mkpath(folder);
    ASSERT_TRUE(made);
    {
        QFile file(folder + QStringLiteral("/extra.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Lizenz \xc3\xa4\n");
    }
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    {
        QFile file(outside.filePath(QStringLiteral("secret.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    QFile::link(outside.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/link.txt"));
    QDir().mkpath(folder + QStringLiteral("-sibling"));
    QFile::copy(outside.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("-sibling/secret.txt"));

    EXPECT_EQ(about.readTextFile(folder + QStringLiteral("/extra.txt")), QStringLiteral("Lizenz \u00e4\n"));

    const QStringList refused = {
        QStringLiteral(":/qml/licenses/none.txt"),
        folder + QStringLiteral("/missing.txt"),
        outside.filePath(QStringLiteral("secret.txt")),
        folder + QStringLiteral("/../licenses-sibling/secret.txt"),
        folder + QStringLiteral("-sibling/secret.txt"),
        folder + QStringLiteral("/link.txt"),
        folder,
        QString(),
    };
    for (const QString& path : refused) {
        FrameworkTest::LogCapture log;
        EXPECT_EQ(about.readTextFile(path), QString()) << path.toStdString();
        EXPECT_EQ(warningsIn(log), 1) << path.toStdString();
        EXPECT_TRUE(log.contains(QtWarningMsg, "Unable to open the file")) << path.toStdString();
    }
    QDir(folder).removeRecursively();
    QDir(folder + QStringLiteral("-sibling")).removeRecursively();
}

TEST(AboutContext, OpensTheSupportSiteAndTheBoxAboutQtThroughTheirSeams)
{
    QList<QUrl> opened;
    const Oidc::UrlOpener previous = Oidc::setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return false;
    });
    int boxes = 0;
    QtEx::setAboutQtPresenter([&] { ++boxes; });
    AboutContext about(nullptr, nullptr);

    QSettings().remove(QStringLiteral("services/support"));
    about.openSupport();
    QSettings().setValue(QStringLiteral("services/support"), QStringLiteral("http://127.0.0.1:9/help"));
    about.openSupport();
    QSettings().remove(QStringLiteral("services/support"));
    about.aboutQt();

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://orvena.app/support/")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("http://127.0.0.1:9/help")));
    EXPECT_EQ(boxes, 1);
    QtEx::setAboutQtPresenter(nullptr);
    Oidc::setUrlOpener(previous);
}

} // namespace
