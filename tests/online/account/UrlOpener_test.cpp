#include <optional>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/account/UrlOpener.h"

using namespace Vexalo::Orvena::Oidc;

namespace {

// The desktop's opener as a script of the test, first on the path; the desktop's own opener
// stays in use (no opener installed).
class DesktopOpener
{
public:
    explicit DesktopOpener(const QByteArray* script)
        : savedPath(qgetenv("PATH")),
          savedOpener(setUrlOpener({}))
    {
        if (script) {
            QFile file(folder.filePath(QStringLiteral("xdg-open")));
            file.open(QIODevice::WriteOnly);
            file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n" + *script + '\n');
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Only the folder: without a script there is no opener at all.
        qputenv("PATH", QFile::encodeName(folder.path()) + (script ? ":" + savedPath : QByteArray()));
    }
    ~DesktopOpener()
    {
        qputenv("PATH", savedPath);
        setUrlOpener(std::move(savedOpener));
    }

    QByteArray opened() const
    {
        QFile file(folder.filePath(QStringLiteral("opened")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir folder;
    QByteArray savedPath;
    UrlOpener savedOpener;
};

const QUrl page(QStringLiteral("http://127.0.0.1:51000/connect/authorize?scope=openid%20offline_access&state=s"));

} // namespace

TEST(UrlOpener, TheDesktopsOpenerTellsByItsExitStatusWhetherABrowserTookThePage)
{
    const struct
    {
        const char* name;
        QByteArray script;
        std::optional<bool> told; // none: nothing is told within a second
    } cases[] = {
        {"a browser took it", "exit 0", true},
        {"no method available", "echo \"xdg-open: no method available\" >&2; exit 3", false},
        {"the opener crashed", "kill -9 $$", false},
        {"the browser runs in the foreground", "exec sleep 3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopOpener opener(&c.script);
        QObject context;
        std::optional<bool> told;
        openUrl(page, &context, [&told](bool opened) { told = opened; });
        waitUntil([&told] { return told.has_value(); }, c.told ? 10000 : 1000);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(opener.opened(), page.toString(QUrl::FullyEncoded).toUtf8());
    }
}

TEST(UrlOpener, WithoutAnOpenerNoBrowserTakesThePage)
{
    const DesktopOpener none(nullptr);
    std::optional<bool> told;
    openUrl(page, nullptr, [&told](bool opened) { told = opened; });
    ASSERT_TRUE(waitUntil([&told] { return told.has_value(); }, 5000));
    EXPECT_FALSE(*told);
}

TEST(UrlOpener, AnAnswerForAContextThatIsGoneIsDropped)
{
    const QByteArray script = "sleep 0.3; exit 3";
    const DesktopOpener opener(&script);
    bool told = false;
    {
        QObject context;
        openUrl(page, &context, [&told](bool) { told = true; });
    }
    QTest::qWait(1500);
    EXPECT_FALSE(told);
}
