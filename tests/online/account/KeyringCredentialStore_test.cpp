#include <QProcess>
#include <gtest/gtest.h>

#include "online/account/CredentialStore.h"

using namespace Vexalo::Orvena::Viza::Keychain;

// The real store: the Secret Service of this test's own session bus (gnome-keyring).
namespace {

const QString key = QStringLiteral("orvena VIZA refreshToken");

QByteArray secretTool(const QStringList& args, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), args);
    tool.waitForStarted(5000);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

QByteArray lookup(const QString& entry)
{
    return secretTool({QStringLiteral("lookup"), QStringLiteral("user"), entry, QStringLiteral("server"),
                       QStringLiteral("orvena VIZA")});
}

} // namespace

TEST(KeyringCredentialStore, KeepsValuesOfEverySizeInTheSecretService)
{
    for (const qsizetype bytes : {qsizetype(43), qsizetype(2048), qsizetype(2049), qsizetype(131072), qsizetype(131073)}) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(writeChunkedPassword(key, QStringLiteral("previous")));
        QString value;
        for (qsizetype i = 0; i < bytes; ++i)
            value += QLatin1Char("abcdefghij"[i % 10]);
        const bool fits = bytes <= 131072;
        EXPECT_EQ(writeChunkedPassword(key, value), fits);
        EXPECT_EQ(readChunkedPassword(key), fits ? value : QStringLiteral("previous"));
        if (bytes <= 2048) {
            EXPECT_EQ(lookup(key), value.toUtf8());
        } else if (fits) {
            EXPECT_EQ(lookup(key), "XWCHUNK:1:" + QByteArray::number((bytes + 2047) / 2048));
        }
    }
    EXPECT_TRUE(deleteChunkedPassword(key));
    EXPECT_TRUE(readChunkedPassword(key).isEmpty());
    EXPECT_TRUE(lookup(key).isEmpty());
    EXPECT_TRUE(lookup(chunkKey(key, 0)).isEmpty());
}

TEST(KeyringCredentialStore, ReadsWhatAnotherToolStored)
{
    // The entry as the program's store writes it: its schema, user, server and type attributes.
    secretTool({QStringLiteral("store"), QStringLiteral("--label=orvena VIZA"), QStringLiteral("xdg:schema"),
                QStringLiteral("org.qt.keychain"), QStringLiteral("user"), key, QStringLiteral("server"),
                QStringLiteral("orvena VIZA"), QStringLiteral("type"), QStringLiteral("plaintext")},
               "written-by-secret-tool");
    EXPECT_EQ(readChunkedPassword(key), QStringLiteral("written-by-secret-tool"));
    EXPECT_TRUE(deleteChunkedPassword(key));
    EXPECT_TRUE(lookup(key).isEmpty());
}
