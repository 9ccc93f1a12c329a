#include <gtest/gtest.h>

#include "online/rooms/CollaborationManager.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::Viza::CollaborationManager;

TEST(CollaborationChecks, UserNamesAndRoomIdsOfASession)
{
    struct Case
    {
        int length;
        bool valid;
    };
    // Narrower than the room client's 100.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{16, true}, Case{17, false}, Case{100, false}})
        EXPECT_EQ(CollaborationManager::isValidUserName(QString(c.length, QLatin1Char('a'))), c.valid) << c.length;
    EXPECT_TRUE(CollaborationManager::isValidRoomId(QStringLiteral("aZ3456789xyQ")));
    EXPECT_FALSE(CollaborationManager::isValidRoomId(QStringLiteral("aZ3456-89xyQ")));
    EXPECT_FALSE(CollaborationManager::isValidRoomId(QStringLiteral("aZ3456789xy")));
}

TEST(CollaborationChecks, RegionsAndVersions)
{
    EXPECT_EQ(CollaborationManager::regionList(), (QStringList{"eu", "us", "usw", "cae", "asia", "jp", "au", "sa", "in",
                                                               "ru", "rue", "kr", "za", "tr", "uae", "ussc", "hk"}));
    CaptureLog log;
    CollaborationManager::logVersions();
    EXPECT_TRUE(log.hasExactly(QtDebugMsg, "Photon: 5.0.11.0"));
    EXPECT_TRUE(log.hasExactly(QtDebugMsg, "Photon App: 1.5"));
}

} // namespace
