#include <gtest/gtest.h>

#include <QTest>

#include "online/collaboration/CollaborationMobileSource.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileTestSupport.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;

TEST(CollaborationMobileSource, KeepsTheLatestValuesOfTheChosenPhoneOnly)
{
    MobileManager mobile;
    QObject manager;
    CollaborationMobileSource source(&manager, &mobile);
    EXPECT_EQ(source.type(), 2);
    source.setAddress("a");
    EXPECT_EQ(source.address(), "a");

    TestConnection chosen("a");
    TestConnection other("b");
    for (MobileConnection* c : {static_cast<MobileConnection*>(&chosen), static_cast<MobileConnection*>(&other)})
        mobile.bindConnection(c);

    other.handleMessage(phoneMessage("ARKit/FaceTracking/FaceFound", {QVariant(1)}));
    EXPECT_FALSE(source.isPending());
    EXPECT_TRUE(source.latestValues().data().isEmpty());

    chosen.handleMessage(phoneMessage("ARKit/FaceTracking/FaceFound", {QVariant(1)}));
    EXPECT_TRUE(source.isPending());
    source.clearPending();
    // A later set of other names merges with what was kept.
    chosen.handleMessage(phoneMessage("ARKit/FaceTracking/CalculatedParameters",
                                      QVariantList{QVariant(QString("u"))} + floats(18, 0.5f)));
    EXPECT_TRUE(source.isPending());
    const Framework::SourceParameters values = source.latestValues();
    EXPECT_EQ(values.value("FaceFound"), 1.0f);
    EXPECT_EQ(values.value("Yaw"), 0.5f);
    EXPECT_EQ(values.data().size(), 18);
}
