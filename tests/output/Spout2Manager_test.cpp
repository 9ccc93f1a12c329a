#include "output/Spout2Manager.h"
#include "output/SyphonManager.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "texshare/testing/FakeTextureSharing.h"

using platform::texshare::testing::FakeTextureSharing;
using Vexalo::Orvena::Spout2::Manager;

namespace {

using Calls = std::vector<std::string>;

// A manager over the fake, with one window whose capture area renders into texture 7.
class SpoutSharing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakeTextureSharing>();
        Manager::setBackendForTesting(fake, [this](QQuickItem*) { return texture; });
        window = std::make_unique<QQuickWindow>();
        area = new QQuickItem(window->contentItem());
        fake->setTexture(7, {640, 480, 28});
    }
    void TearDown() override
    {
        window.reset();
        Manager::setBackendForTesting({});
    }
    void frame() { emit window->afterRendering(); }

    std::shared_ptr<FakeTextureSharing> fake;
    platform::texshare::Texture texture = 7;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* area = nullptr;
};

TEST(Spout2, NothingIsAddedWhereTexturesCannotBeShared)
{
    QQuickWindow window;
    QQuickItem area(window.contentItem());
    EXPECT_FALSE(Manager::isAvailable());
    Manager manager;
    EXPECT_FALSE(manager.addSender(QStringLiteral("orvena VIZA 0"), &area));
    // The switch follows the setting all the same.
    QSignalSpy changed(&manager, &Manager::enabledChanged);
    manager.setEnabled(true);
    manager.setEnabled(true);
    EXPECT_TRUE(manager.enabled());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SpoutSharing, NamesAreTakenOncePerWindowAndItemsNeedAWindow)
{
    Manager manager;
    QQuickItem loose;
    EXPECT_FALSE(manager.addSender(QStringLiteral("orvena VIZA 0"), &loose));
    EXPECT_FALSE(manager.addSender(QStringLiteral("orvena VIZA 0"), nullptr));
    EXPECT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    EXPECT_FALSE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    EXPECT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 1"), area));
    EXPECT_EQ(fake->takeCalls(), (Calls{"createAccessMutex orvena VIZA 0", "createAccessMutex orvena VIZA 1"}));
}

TEST_F(SpoutSharing, TheSenderIsMadeAtTheFirstFrameWhileOnAndReleasedAtTheFirstWhileOff)
{
    Manager manager;
    ASSERT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    fake->takeCalls();
    frame();
    EXPECT_TRUE(fake->takeCalls().empty()) << "off: nothing";

    manager.setEnabled(true);
    texture = 0;
    frame();
    EXPECT_TRUE(fake->takeCalls().empty()) << "no texture yet: nothing";
    texture = 7;
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"createSharedTexture 640x480", "createSender orvena VIZA 0 640x480",
                                        "createAccessMutex orvena VIZA 0", "enableFrameCount orvena VIZA 0",
                                        "checkTextureAccess orvena VIZA 0", "copyTexture 7 to 1000",
                                        "setNewFrame orvena VIZA 0", "allowTextureAccess orvena VIZA 0"}));
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"checkTextureAccess orvena VIZA 0", "copyTexture 7 to 1000",
                                        "setNewFrame orvena VIZA 0", "allowTextureAccess orvena VIZA 0"}));
    fake->denyAccess = true;
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"checkTextureAccess orvena VIZA 0 denied"}));
    fake->denyAccess = false;

    manager.setEnabled(false);
    EXPECT_TRUE(fake->takeCalls().empty()) << "switching off takes effect at the next frame";
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"releaseSenderName orvena VIZA 0", "releaseTexture 1000"}));
    EXPECT_TRUE(fake->liveSharedTextures().empty());
    frame();
    EXPECT_TRUE(fake->takeCalls().empty());

    manager.setEnabled(true);
    frame();
    EXPECT_EQ(fake->senders(), std::set<std::string>{"orvena VIZA 0"}) << "on again: the same name";
}

TEST_F(SpoutSharing, AFailedCreationIsTriedAgainAtTheNextFrame)
{
    Manager manager;
    manager.setEnabled(true);
    ASSERT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    fake->failCreateSender = true;
    frame();
    EXPECT_TRUE(fake->liveSharedTextures().empty()) << "the texture of a refused sender is released";
    fake->failCreateSender = false;
    frame();
    EXPECT_EQ(fake->senders(), std::set<std::string>{"orvena VIZA 0"});
}

TEST_F(SpoutSharing, AResizeIsFollowedOrTheOldTextureKept)
{
    Manager manager;
    manager.setEnabled(true);
    ASSERT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    frame();
    fake->takeCalls();

    fake->setTexture(7, {800, 600, 28});
    fake->failSharedTexture = true;
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"createSharedTexture 800x600 failed"})) << "no copy this frame";
    fake->failSharedTexture = false;
    fake->failUpdateSender = true;
    frame();
    EXPECT_EQ(fake->takeCalls(), (Calls{"createSharedTexture 800x600", "updateSender orvena VIZA 0 800x600 failed",
                                        "releaseTexture 1001"}));
    EXPECT_EQ(fake->liveSharedTextures(), std::set<platform::texshare::Texture>{1000}) << "the old one is kept";
    fake->failUpdateSender = false;
    frame();
    EXPECT_EQ(fake->takeCalls(),
              (Calls{"createSharedTexture 800x600", "updateSender orvena VIZA 0 800x600", "releaseTexture 1000",
                     "checkTextureAccess orvena VIZA 0", "copyTexture 7 to 1002", "setNewFrame orvena VIZA 0",
                     "allowTextureAccess orvena VIZA 0"}));

    // A change of format alone is no resize.
    fake->setTexture(7, {800, 600, 87});
    frame();
    EXPECT_EQ(fake->takeCalls().front(), "checkTextureAccess orvena VIZA 0");
}

TEST_F(SpoutSharing, AClosedWindowFreesItsName)
{
    Manager manager;
    manager.setEnabled(true);
    ASSERT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), area));
    frame();
    window.reset();
    EXPECT_TRUE(fake->senders().empty());
    EXPECT_TRUE(fake->liveSharedTextures().empty());

    QQuickWindow next;
    QQuickItem nextArea(next.contentItem());
    EXPECT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), &nextArea));
}

TEST(Syphon, StaysInertAndNeverRefuses)
{
    Vexalo::Orvena::Syphon::Manager manager;
    QSignalSpy changed(&manager, &Vexalo::Orvena::Syphon::Manager::enabledChanged);
    manager.setEnabled(true);
    EXPECT_FALSE(manager.enabled());
    EXPECT_FALSE(Vexalo::Orvena::Syphon::Manager::isAvailable());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(manager.addSender(QStringLiteral("orvena VIZA 0"), nullptr));
}

} // namespace
