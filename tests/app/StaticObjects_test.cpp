#include "develop/DevTools.h"
#include "output/VCam.h"
#include "qml/parameter/ControlParameterList.h"

#include <gtest/gtest.h>

#include <memory>

using Vexalo::Orvena::VCam::VCam;
using Vexalo::Orvena::Viza::DevTools;
using Vexalo::Orvena::Viza::Qml::ControlParameterList;

namespace {

// No test of this program makes a list, an output or a developer window before this one, so
// what it sees is the state the objects had when the program was loaded.
TEST(StaticObjects, ProcessWideStateOfLaterScreensStartsEmpty)
{
    EXPECT_TRUE(ControlParameterList::registry().isEmpty());

    auto& vcam = VCam::shared();
    {
        const std::lock_guard lock(vcam.mutex);
        EXPECT_TRUE(vcam.instances.isEmpty());
        EXPECT_FALSE(vcam.initialised);
        EXPECT_EQ(vcam.control, nullptr);
        EXPECT_FALSE(vcam.installed);
        EXPECT_FALSE(vcam.inUse);
    }

    EXPECT_EQ(DevTools::current(), nullptr);
}

TEST(StaticObjects, ListsOfOneSourceShareTheTableUntilTheyAreGone)
{
    auto first = std::make_unique<ControlParameterList>(QStringLiteral("FaceAngleX"));
    auto second = std::make_unique<ControlParameterList>(QStringLiteral("FaceAngleX"));
    const ControlParameterList other(QStringLiteral("Auto"));

    const auto& table = ControlParameterList::registry();
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("FaceAngleX")).size(), 2);

    first.reset();
    ASSERT_EQ(table.value(QStringLiteral("FaceAngleX")).size(), 1);
    EXPECT_EQ(table.value(QStringLiteral("FaceAngleX")).front().data(), second.get());

    second.reset();
    EXPECT_FALSE(table.contains(QStringLiteral("FaceAngleX")));
    EXPECT_EQ(table.value(QStringLiteral("Auto")).size(), 1);
}

TEST(StaticObjects, OutputsLeaveTheVirtualCameraStateWhenDestroyed)
{
    auto output = std::make_unique<VCam>();
    {
        const std::lock_guard lock(VCam::shared().mutex);
        ASSERT_EQ(VCam::shared().instances, QList<VCam*>{output.get()});
    }
    output.reset();
    const std::lock_guard lock(VCam::shared().mutex);
    EXPECT_TRUE(VCam::shared().instances.isEmpty());
}

TEST(StaticObjects, ClosedDeveloperToolsReadAsNull)
{
    auto devTools = std::make_unique<DevTools>(nullptr, nullptr);
    EXPECT_EQ(DevTools::current(), devTools.get());
    devTools.reset();
    EXPECT_EQ(DevTools::current(), nullptr);
}

} // namespace
