// The server child ends with the program that started it, also when that program is killed.
#include <QProcess>
#include <gtest/gtest.h>

#include "LlamaStandIn.h"

TEST(LlamaChildDeath, TheServerIsGoneWithinASecondOfItsProgramsKill)
{
    LlamaStandIn standIn;
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(VIZA_LLAMA_PEER_EXE), QStringList());
    ASSERT_TRUE(peer.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return peer.canReadLine() || peer.state() != QProcess::Running; }));
    ASSERT_EQ(peer.readLine().trimmed(), "running");
    const qint64 server = standIn.childPid();
    ASSERT_TRUE(LlamaStandIn::alive(server));

    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(5000));
    EXPECT_TRUE(waitFor([&] { return !LlamaStandIn::alive(server); }, 1000));
}
