#include "tracking/SourceAttributes.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;
using Attribute = SourceAttributes::Attribute;

TEST(SourceParameters, DefaultSetIsEmptyAndReadsZero)
{
    const SourceParameters values;
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(values.value("Yaw"), 0.0f);
    EXPECT_FALSE(values.contains("Yaw"));
    EXPECT_TRUE(values.keys().isEmpty());
}

TEST(SourceParameters, NaNIsNeverInsertedButInfinityIs)
{
    SourceParameters values;
    values.insert("Yaw", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(values.contains("Yaw"));
    values.insert("Yaw", 5);
    values.insert("Yaw", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(values.value("Yaw"), 5.0f);
    values.insert("Pitch", -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isinf(values.value("Pitch")));
}

TEST(SourceParameters, PairsAreStoredUnchangedAndLaterPairsWin)
{
    const SourceParameters values{{"Yaw", 1}, {"Yaw", 2}, {"Roll", std::numeric_limits<float>::quiet_NaN()}};
    EXPECT_EQ(values.value("Yaw"), 2.0f);
    EXPECT_TRUE(values.contains("Roll"));
}

TEST(SourceParameters, MergeLetsTheOtherSetWin)
{
    SourceParameters values{{"Yaw", 5}, {"Roll", 3}};
    values.merge(SourceParameters{{"Yaw", 1}, {"Pitch", 2}});
    EXPECT_EQ(values, (SourceParameters{{"Yaw", 1}, {"Pitch", 2}, {"Roll", 3}}));
}

// Sets with the same ids, filled alike or not, with a NaN or an id of their own on either side:
// the merge always gives this set's values overwritten by the other's finite ones.
TEST(SourceParameters, MergeOfSetsWithTheSameIdsGivesTheOtherSet)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto filled = [](std::initializer_list<std::pair<const char*, float>> pairs) {
        SourceParameters set;
        for (const auto& [id, value] : pairs)
            set.insert(QString::fromLatin1(id), value);
        return set;
    };
    struct Case
    {
        const char* name;
        SourceParameters into, other, expected;
    };
    const Case cases[] = {
        {"alike", filled({{"Yaw", 1}, {"Pitch", 2}}), filled({{"Yaw", 3}, {"Pitch", 4}}), filled({{"Yaw", 3}, {"Pitch", 4}})},
        {"other order", filled({{"Pitch", 2}, {"Yaw", 1}}), filled({{"Yaw", 3}, {"Pitch", 4}}), filled({{"Yaw", 3}, {"Pitch", 4}})},
        {"NaN in the other", filled({{"Yaw", 1}, {"Pitch", 2}}), SourceParameters{{"Yaw", 3}, {"Pitch", nan}},
         filled({{"Yaw", 3}, {"Pitch", 2}})},
        {"an id of its own", filled({{"Yaw", 1}, {"Roll", 2}}), filled({{"Yaw", 3}, {"Pitch", 4}}),
         filled({{"Yaw", 3}, {"Pitch", 4}, {"Roll", 2}})},
        {"fewer ids", filled({{"Yaw", 1}}), filled({{"Yaw", 3}, {"Pitch", 4}}), filled({{"Yaw", 3}, {"Pitch", 4}})},
    };
    for (const Case& c : cases) {
        SourceParameters into = c.into;
        into.merge(c.other);
        EXPECT_EQ(into, c.expected) << c.name;
        EXPECT_FALSE(std::isnan(into.value("Pitch"))) << c.name;
    }
    // Writing to the merged set leaves the other alone, and the other way round.
    SourceParameters into = filled({{"Yaw", 1}});
    SourceParameters other = filled({{"Yaw", 2}});
    into.merge(other);
    into.insert("Yaw", 7);
    other.insert("Yaw", 8);
    EXPECT_EQ(into.value("Yaw"), 7.0f);
    EXPECT_EQ(other.value("Yaw"), 8.0f);
}

TEST(SourceParameters, WritingToACopyLeavesTheOriginal)
{
    SourceParameters original{{"Yaw", 1}};
    SourceParameters copy = original;
    copy.insert("Yaw", 9);
    copy.insert("Pitch", 2);
    copy.remove("Missing");
    EXPECT_EQ(original, (SourceParameters{{"Yaw", 1}}));
    EXPECT_EQ(copy.value("Yaw"), 9.0f);
}

TEST(SourceAttributes, FreshRegistryListsTheProgramsOwnAttributesInOrder)
{
    const QStringList expected = {
        "FaceFound", "Yaw", "Pitch", "Roll", "PositionX", "PositionY", "PositionZ", "BrowYLeft",
        "BrowYRight", "EyeOpenLeft", "EyeOpenRight", "EyeLookX", "EyeLookY", "MouthOpen",
        "MouthSpread", "EyeSmileLeft", "EyeSmileRight", "EyeWide", "MouthX", "MouseX", "MouseY",
        "HandLeftFound", "HandLeftAngleX", "HandLeftAngleY", "HandLeftAngleZ", "HandLeftPositionX",
        "HandLeftPositionY", "HandLeftPositionZ", "HandLeftOpen", "HandLeftFingerThumb",
        "HandLeftFingerIndex", "HandLeftFingerMiddle", "HandLeftFingerRing", "HandLeftFingerPinky",
        "HandRightFound", "HandRightAngleX", "HandRightAngleY", "HandRightAngleZ",
        "HandRightPositionX", "HandRightPositionY", "HandRightPositionZ", "HandRightOpen",
        "HandRightFingerThumb", "HandRightFingerIndex", "HandRightFingerMiddle",
        "HandRightFingerRing", "HandRightFingerPinky", "HandBothFound", "HandDistance"};
    const QList<Attribute> records = SourceAttributes::attributes();
    ASSERT_GE(records.size(), 49);
    for (int i = 0; i < 49; ++i) {
        EXPECT_EQ(records[i].id, expected[i]) << i;
        EXPECT_EQ(records[i].createdBy, "orvena VIZA") << i;
    }
}

TEST(SourceAttributes, BuiltInRecordsHaveTheirRangesGroupsAndRestValues)
{
    struct Case
    {
        const char* id;
        Attribute expected;
    };
    const QString own = "orvena VIZA";
    const Case cases[] = {
        {"FaceFound", {"FaceFound", own, "Face", 1, 0, 0, false}},
        {"Pitch", {"Pitch", own, "Face", 30, -30, 0, false}},
        {"PositionZ", {"PositionZ", own, "Face", 1, -1, 0, false}},
        {"BrowYRight", {"BrowYRight", own, "Eye", 1, -1, 0, false}},
        {"EyeOpenLeft", {"EyeOpenLeft", own, "Eye", 2, 0, 1, false}},
        {"MouthOpen", {"MouthOpen", own, "Mouth", 1, 0, 0, false}},
        {"MouthSpread", {"MouthSpread", own, "Mouth", 1, -1, 0, false}},
        {"MouthX", {"MouthX", own, "iOS", 1, -1, 0, false}},
        {"MouseY", {"MouseY", own, "Desktop", 1, -1, 0, false}},
        {"HandLeftFound", {"HandLeftFound", own, "HandLeft", 1, 0, 0, false}},
        {"HandLeftAngleX", {"HandLeftAngleX", own, "HandLeft", 180, -180, 0, true}},
        {"HandLeftAngleY", {"HandLeftAngleY", own, "HandLeft", 90, -90, 0, false}},
        {"HandRightAngleZ", {"HandRightAngleZ", own, "HandRight", 180, -180, 0, true}},
        {"HandRightPositionY", {"HandRightPositionY", own, "HandRight", 1, -1, 0, false}},
        {"HandRightFingerPinky", {"HandRightFingerPinky", own, "HandRight", 1, 0, 1, false}},
        {"HandLeftOpen", {"HandLeftOpen", own, "HandLeft", 1, 0, 1, false}},
        {"HandBothFound", {"HandBothFound", own, "HandBoth", 1, 0, 0, false}},
        {"HandDistance", {"HandDistance", own, "HandBoth", 2, 0, 1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceAttributes::attribute(c.id), c.expected) << c.id;
}

TEST(SourceAttributes, UnknownIdGivesTheEmptyRecord)
{
    EXPECT_FALSE(SourceAttributes::isRegistered("NeverRegistered"));
    EXPECT_EQ(SourceAttributes::attribute("NeverRegistered"), Attribute{});
    EXPECT_EQ(SourceAttributes::attribute("yaw"), Attribute{}) << "ids are case-sensitive";
}

TEST(SourceAttributes, ExistingIdIsRefusedWithoutSignal)
{
    int emitted = 0;
    auto connection = QObject::connect(SourceAttributes::instance(), &SourceAttributes::appended,
                                       [&](const Attribute&) { ++emitted; });
    EXPECT_FALSE(SourceAttributes::append({"Yaw", "Script", "Mine", 100, -100, 5, true}));
    QObject::disconnect(connection);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(SourceAttributes::attribute("Yaw").max, 30.0f);
    EXPECT_EQ(SourceAttributes::attribute("Yaw").createdBy, "orvena VIZA");
}

TEST(SourceAttributes, AppendAndRemoveKeepEveryOtherIdResolvable)
{
    const Attribute a{"TestA", "Script", "Test", 1, 0, 0.5f, false};
    const Attribute b{"TestB", "Script", "Test", 2, 0, 1, false};
    const Attribute c{"TestC", "Script", "Test", 3, 0, 1.5f, true};
    QList<Attribute> appended;
    QStringList removed;
    auto onAppend = QObject::connect(SourceAttributes::instance(), &SourceAttributes::appended,
                                     [&](const Attribute& record) { appended << record; });
    auto onRemove = QObject::connect(SourceAttributes::instance(), &SourceAttributes::removed,
                                     [&](const QString& id) { removed << id; });
    const qsizetype before = SourceAttributes::attributes().size();
    EXPECT_TRUE(SourceAttributes::append(a));
    EXPECT_TRUE(SourceAttributes::append(b));
    EXPECT_TRUE(SourceAttributes::append(c));
    EXPECT_EQ(SourceAttributes::attributes().last(), c);
    EXPECT_EQ(appended, (QList<Attribute>{a, b, c}));

    SourceAttributes::remove("TestB");
    SourceAttributes::remove("TestB"); // a second time: nothing
    EXPECT_EQ(removed, QStringList{"TestB"});
    EXPECT_FALSE(SourceAttributes::isRegistered("TestB"));
    EXPECT_EQ(SourceAttributes::attribute("TestA"), a);
    EXPECT_EQ(SourceAttributes::attribute("TestC"), c);
    EXPECT_EQ(SourceAttributes::attribute("HandDistance").max, 2.0f);
    EXPECT_EQ(SourceAttributes::attributes().size(), before + 2);

    SourceAttributes::remove("TestA");
    SourceAttributes::remove("TestC");
    QObject::disconnect(onAppend);
    QObject::disconnect(onRemove);
    EXPECT_EQ(SourceAttributes::attributes().size(), before);
}

TEST(SourceAttributes, BaseParametersHoldEveryRestValue)
{
    const SourceParameters base = SourceAttributes::baseParameters();
    EXPECT_EQ(base.size(), SourceAttributes::attributes().size());
    EXPECT_EQ(base.value("EyeOpenLeft"), 1.0f);
    EXPECT_EQ(base.value("HandLeftOpen"), 1.0f);
    EXPECT_EQ(base.value("HandDistance"), 1.0f);
    EXPECT_TRUE(base.contains("Yaw"));
    EXPECT_EQ(base.value("Yaw"), 0.0f);
}

} // namespace
