#include "framework/model/Parameter.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/model/DisplayInfo.h"
#include "framework/model/Physics.h"

namespace ModelTest {
namespace {

using Fw::Parameter;

// One parameter per range the cases need.
moc3::Model rangedModel()
{
    moc3::Model description = moc3::sampleModel(6);
    description.parameters.push_back({.id = "ParamHalf", .minimum = 0.5f, .maximum = 1.0f, .defaultValue = 0.75f});
    return description;
}

class ParameterTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = build(filesOf(mocBytes(rangedModel())));
        ASSERT_NE(model, nullptr);
        angle = model->parameter("ParamAngleX"); // -30 .. 30, default 0, keys -30, 0, 30
        half = model->parameter("ParamHalf");    // 0.5 .. 1, default 0.75
        ASSERT_NE(angle, nullptr);
        ASSERT_NE(half, nullptr);
    }

    Fw::Model* model = nullptr;
    Parameter* angle = nullptr;
    Parameter* half = nullptr;
};

TEST_F(ParameterTest, FixedDataComesFromTheCore)
{
    EXPECT_EQ(angle->minimumValue(), -30.0f);
    EXPECT_EQ(angle->maximumValue(), 30.0f);
    EXPECT_EQ(angle->defaultValue(), 0.0f);
    EXPECT_EQ(angle->keyCount(), 3);
    EXPECT_EQ(angle->keyValue(0), -30.0f);
    EXPECT_EQ(angle->keyValue(2), 30.0f);
    for (int bad : {-1, 3}) {
        try {
            angle->keyValue(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failed to get parameter-key value! (Invalid index)");
        }
    }
}

TEST_F(ParameterTest, ANewParameterHoldsItsDefaultAsBaseValueOnly)
{
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(half->hasBaseValue());
    EXPECT_EQ(half->baseValue(), 0.75f);
    EXPECT_FALSE(half->hasPrePhysicsValue());
    EXPECT_FALSE(half->hasOverrideValue());
    EXPECT_THROW(half->prePhysicsValue(), std::bad_optional_access);
    EXPECT_TRUE(log.all().empty());

    half->resetBaseValue();
    EXPECT_FALSE(half->hasBaseValue());
    EXPECT_EQ(half->baseValue(), 0.0f);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid Value!!"));
}

TEST_F(ParameterTest, SlotsClampAndSignalOnlyWhatTheyStore)
{
    struct Case
    {
        float given;
        float stored;
    };
    // Each row is set in turn on the base slot of ParamHalf (0.5 .. 1).
    const Case cases[] = {
        {2.0f, 1.0f}, {1.5f, 1.0f}, {0.1f, 0.5f}, {0.8f, 0.8f}, {std::numeric_limits<float>::quiet_NaN(), 0.5f},
        {std::numeric_limits<float>::infinity(), 0.5f},
    };
    QSignalSpy base(half, &Parameter::baseValueChanged);
    QList<float> expectedSignals;
    float last = half->baseValue();
    for (const Case& c : cases) {
        half->setBaseValue(c.given);
        EXPECT_EQ(half->baseValue(), c.stored) << c.given;
        if (c.stored != last)
            expectedSignals.append(c.stored);
        last = c.stored;
    }
    ASSERT_EQ(base.count(), expectedSignals.size());
    for (qsizetype i = 0; i < expectedSignals.size(); ++i)
        EXPECT_EQ(base.at(i).at(0).toFloat(), expectedSignals[i]);

    // A non-finite value is reported and taken as 0, then clamped.
    FrameworkTest::LogCapture log;
    QSignalSpy override(half, &Parameter::overrideValueChanged);
    half->setOverrideValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid Value!!"));
    EXPECT_EQ(half->overrideValue(), 0.5f);
    EXPECT_EQ(override.count(), 1);

    // The first pre-physics value always signals, even when it is the default.
    QSignalSpy prePhysics(angle, &Parameter::prePhysicsValueChanged);
    angle->setPrePhysicsValue(0.0f);
    angle->setPrePhysicsValue(0.0f);
    EXPECT_EQ(prePhysics.count(), 1);
    angle->resetPrePhysicsValue();
    EXPECT_FALSE(angle->hasPrePhysicsValue());
    EXPECT_EQ(prePhysics.count(), 1);
}

TEST_F(ParameterTest, SettingTheValueWritesTheCoreAtOnceWithoutSignals)
{
    QSignalSpy base(angle, &Parameter::baseValueChanged);
    angle->setValue(1000.0f);
    EXPECT_EQ(angle->value(), 30.0f);
    angle->setValue(-12.5f);
    EXPECT_EQ(angle->value(), -12.5f);
    angle->reset();
    EXPECT_EQ(angle->value(), 0.0f);
    EXPECT_EQ(base.count(), 0);
    // The slots stay out of the live value until the model's update.
    angle->setOverrideValue(20.0f);
    EXPECT_EQ(angle->value(), 0.0f);
    model->update(0, 60.0f);
    EXPECT_EQ(angle->value(), 20.0f);
}

TEST_F(ParameterTest, DisplayInformationNamesAndPairs)
{
    EXPECT_EQ(angle->displayName(), "ParamAngleX");
    EXPECT_FALSE(angle->hasDisplayInfo());
    auto* info = new Fw::DisplayInfo(nullptr, model);
    delete info; // a model without display information answers empty texts
    EXPECT_TRUE(angle->name().isEmpty());

    Fw::ModelFiles files = filesOf(mocBytes(rangedModel()));
    files.displayInfo = "small.cdi3.json";
    files.entries.insert("small.cdi3.json", R"({"Version": 3,
        "Parameters": [{"Id": "ParamAngleX", "GroupId": "G1", "Name": "Angle X"},
                       {"Id": "ParamEyeOpen", "GroupId": "G1", "Name": ""},
                       {"Id": "ParamHalf"}],
        "Parts": [{"Id": "PartFace", "Name": "Face"}],
        "CombinedParameters": [["ParamAngleX", "ParamEyeOpen"], ["ParamHalf"]]})");
    Fw::Model* named = build(files);
    ASSERT_NE(named, nullptr);
    const Parameter* x = named->parameter("ParamAngleX");
    const Parameter* eye = named->parameter("ParamEyeOpen");
    const Parameter* h = named->parameter("ParamHalf");
    const Parameter* hair = named->parameter("ParamHairSwing");
    EXPECT_EQ(x->name(), "Angle X");
    EXPECT_EQ(x->displayName(), "Angle X");
    EXPECT_EQ(x->groupId(), "G1");
    EXPECT_TRUE(x->hasDisplayInfo());
    EXPECT_EQ(eye->displayName(), "ParamEyeOpen");
    EXPECT_TRUE(h->name().isEmpty());
    EXPECT_FALSE(hair->hasDisplayInfo());
    EXPECT_EQ(x->combinedParameterId(), "ParamEyeOpen");
    EXPECT_EQ(eye->combinedParameterId(), "ParamAngleX");
    EXPECT_EQ(h->combinedParameterId(), ""); // its pair has no second id
    EXPECT_EQ(hair->combinedParameterId(), "");
}

TEST_F(ParameterTest, PhysicsWeightsNeedPhysics)
{
    EXPECT_FALSE(angle->isPhysicsOutput());
    EXPECT_EQ(angle->physicsWeight(), 0.0f);
    angle->setPhysicsWeight(0.5f);
    EXPECT_EQ(angle->physicsWeight(), 0.0f);
}

} // namespace
} // namespace ModelTest
