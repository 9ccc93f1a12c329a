#include "tracking/TimedSourceValues.h"

#include <gtest/gtest.h>

#include <QObject>

#include "tracking/SourceParameter.h"
#include "tracking/TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using TrackingTest::FakeClock;

constexpr std::int64_t tick = 10000; // ticks per ms

TEST(TimedSourceValues, HoldsTheNewestValueForHalfASecond)
{
    FakeClock clock;
    TimedSourceValues holder;
    const std::int64_t at = clock.now() * tick;
    holder.push({{"Yaw", 3}}, at);
    holder.push({{"Yaw", 9}, {"Roll", 1}}, at); // same time: ignored for Yaw
    EXPECT_EQ(holder.current(), (SourceParameters{{"Yaw", 3}, {"Roll", 1}}));
    holder.push({{"Yaw", 5}}, at + tick);
    EXPECT_EQ(holder.entries["Yaw"].size(), 1) << "capacity 1";
    clock.advance(500);
    EXPECT_EQ(holder.current().value("Yaw"), 5.0f) << "499 ms old";
    clock.advance(1);
    EXPECT_EQ(holder.current().value("Yaw"), 5.0f) << "exactly 500 ms old";
    clock.advance(1);
    const SourceParameters later = holder.current();
    EXPECT_FALSE(later.contains("Yaw")) << "501 ms old";
    EXPECT_FALSE(holder.entries.contains("Yaw"));
}

TEST(TimedSourceValues, WithoutAgeLimitValuesStay)
{
    FakeClock clock;
    TimedSourceValues holder(1, 0);
    holder.push({{"Yaw", 3}}, clock.now() * tick);
    clock.advance(3'600'000);
    EXPECT_EQ(holder.current().value("Yaw"), 3.0f);
}

TEST(TimedSourceValues, ValueAtInterpolatesTheShortWayRound)
{
    TimedSourceValues holder(4, 0);
    holder.push({{"HandLeftAngleX", 170}, {"Yaw", 0}}, 100);
    holder.push({{"HandLeftAngleX", -170}, {"Yaw", 10}}, 200);
    EXPECT_FLOAT_EQ(holder.valueAt(150).value("Yaw"), 5.0f);
    EXPECT_FLOAT_EQ(holder.valueAt(125).value("HandLeftAngleX"), 175.0f);
    EXPECT_FLOAT_EQ(holder.valueAt(175).value("HandLeftAngleX"), -175.0f);
    EXPECT_FLOAT_EQ(holder.valueAt(50).value("Yaw"), 0.0f) << "before the first sample";
    EXPECT_FLOAT_EQ(holder.valueAt(500).value("Yaw"), 10.0f) << "after the newest sample";
    EXPECT_FLOAT_EQ(holder.valueAt(200).value("Yaw"), 10.0f);
}

TEST(SourceParameterObject, ReadsTheModelsMergedValues)
{
    QObject model;
    SourceParameters merged{{"EyeOpenLeft", 0.4f}};
    auto* parameter = new Vexalo::Orvena::Viza::SourceParameter(&model, &merged, "EyeOpenLeft", &model);
    EXPECT_EQ(parameter->objectName(), "EyeOpenLeft");
    EXPECT_EQ(model.findChild<QObject*>("EyeOpenLeft"), parameter);
    EXPECT_FLOAT_EQ(parameter->value(), 0.4f);
    EXPECT_EQ(parameter->max(), 2.0f);
    EXPECT_EQ(parameter->base(), 1.0f);
    merged = {};
    EXPECT_EQ(parameter->value(), 0.0f);
    Vexalo::Orvena::Viza::SourceParameter unknown(&model, &merged, "NotRegistered");
    EXPECT_EQ(unknown.min(), 0.0f);
    EXPECT_EQ(unknown.name(), "NotRegistered");
}

// Watched while anything is connected to its change: a function, an object's slot, until the
// last of them goes.
TEST(SourceParameterObject, IsWatchedWhileSomethingListens)
{
    QObject model;
    SourceParameters merged{{"Yaw", 1.0f}};
    Vexalo::Orvena::Viza::SourceParameter parameter(&model, &merged, "Yaw");
    Vexalo::Orvena::Viza::SourceParameter other(&model, &merged, "Pitch");
    EXPECT_FALSE(parameter.isWatched());

    const QMetaObject::Connection byFunction =
        QObject::connect(&parameter, &Vexalo::Orvena::Viza::SourceParameter::valueChanged, [](float) {});
    EXPECT_TRUE(parameter.isWatched());
    EXPECT_FALSE(other.isWatched()) << "only the object listened to";
    {
        QObject receiver;
        QObject::connect(&parameter, &Vexalo::Orvena::Viza::SourceParameter::valueChanged, &receiver, [](float) {});
        QObject::disconnect(byFunction);
        EXPECT_TRUE(parameter.isWatched()) << "the receiver still listens";
    }
    EXPECT_FALSE(parameter.isWatched()) << "the receiver is gone";
    // Another signal's listener is not one of the value's.
    QObject::connect(&parameter, &QObject::objectNameChanged, [](const QString&) {});
    EXPECT_FALSE(parameter.isWatched());
}

} // namespace
