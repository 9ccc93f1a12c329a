#include "framework/model/Expression.h"

#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "MotionTestSupport.h"
#include "framework/model/MorvexExpressionMotionEx.h"
#include "framework/model/Parameter.h"

namespace ModelTest {
namespace {

using Fw::Expression;
using std::chrono::milliseconds;

constexpr qint64 kFrame = 50'000'000; // 50 ms

class ExpressionTest : public ModelFixture
{
protected:
    Fw::Model* withExpressions(const std::vector<std::pair<std::string, QByteArray>>& expressions)
    {
        Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
        for (const auto& [file, bytes] : expressions) {
            files.entries.insert(QString::fromStdString(file), bytes);
            files.expressions.push_back({.file = file, .name = file + " name"});
        }
        Fw::Model* model = build(files);
        if (model)
            model->setIdleMotionEnabled(false);
        return model;
    }

    void frames(Fw::Model* model, int count)
    {
        for (int i = 0; i < count; ++i)
            model->update(kFrame, 60.0f);
    }
};

TEST_F(ExpressionTest, TheEmptyDocumentGivesNoParametersAndOneSecondFades)
{
    const char empty[] = "{\"Type\": \"Vexalo Expression\",\"Parameters\": []}";
    ASSERT_EQ(sizeof empty - 1, 46u);
    auto* motion = Vexalo::Morvex::Framework::Ex::MorvexExpressionMotionEx::Create(empty, 46);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->parameterList().Count(), 0);
    EXPECT_EQ(motion->GetFadeInSeconds(), 1.0f);
    EXPECT_EQ(motion->GetFadeOutSeconds(), 1.0f);
    Vexalo::Morvex::Framework::AMorvexMotion::Delete(motion);
}

TEST_F(ExpressionTest, StartingAndStoppingFadeThroughTheEmptyExpression)
{
    Fw::Model* model = withExpressions(
        {{"smile.exp3.json", expressionJson({.parameters = {{"ParamAngleX", 10.0f, "Add"}}, .fadeIn = 0.2f, .fadeOut = 0.5f})}});
    ASSERT_NE(model, nullptr);
    Expression* smile = model->expressions()[0];
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    QSignalSpy playing(smile, &Expression::playingChanged);
    EXPECT_FALSE(smile->stop());
    EXPECT_TRUE(smile->start());
    EXPECT_FALSE(smile->start());
    ASSERT_EQ(playing.count(), 1);
    frames(model, 6);
    EXPECT_NEAR(angle->value(), 10.0f, 1e-4f);
    // The base value is untouched: expressions are laid over it every frame.
    EXPECT_EQ(angle->baseValue(), 0.0f);

    EXPECT_TRUE(smile->stop());
    EXPECT_FALSE(smile->stop());
    EXPECT_EQ(playing.count(), 2);
    frames(model, 1);
    EXPECT_GT(angle->value(), 0.5f);
    frames(model, 10); // 0.55 s after the stop
    EXPECT_NEAR(angle->value(), 0.0f, 1e-4f);
    EXPECT_FALSE(smile->playing());
    // Playing again after the stop.
    EXPECT_TRUE(smile->start());
    frames(model, 6);
    EXPECT_NEAR(angle->value(), 10.0f, 1e-4f);
}

TEST_F(ExpressionTest, ExpressionsPlayInQueuesOfTheirOwn)
{
    Fw::Model* model = withExpressions(
        {{"a.exp3.json", expressionJson({.parameters = {{"ParamAngleX", 5.0f, "Add"}}, .fadeIn = 0.1f, .fadeOut = 0.1f})},
         {"b.exp3.json", expressionJson({.parameters = {{"ParamEyeOpen", 0.5f, "Multiply"}}, .fadeIn = 0.1f, .fadeOut = 0.1f})}});
    ASSERT_NE(model, nullptr);
    Expression* a = model->expressions()[0];
    Expression* b = model->expressions()[1];
    a->start();
    b->start();
    frames(model, 4);
    EXPECT_NEAR(model->parameter("ParamAngleX")->value(), 5.0f, 1e-4f);
    EXPECT_NEAR(model->parameter("ParamEyeOpen")->value(), 0.5f, 1e-4f);
    a->stop();
    frames(model, 4);
    EXPECT_NEAR(model->parameter("ParamAngleX")->value(), 0.0f, 1e-4f);
    EXPECT_NEAR(model->parameter("ParamEyeOpen")->value(), 0.5f, 1e-4f);
    EXPECT_EQ(a->displayName(), "a.exp3.json name");
    EXPECT_EQ(b->index(), 1);
    EXPECT_EQ(a->originIndex(), 0);
    EXPECT_EQ(model->findExpressionByName("b.exp3.json"), b);
    EXPECT_EQ(model->findExpressionByPath("/models/small/a.exp3.json"), a);
    model->stopAllExpressions();
    EXPECT_FALSE(b->playing());
}

TEST_F(ExpressionTest, ParametersAreEditedInPlaceAndSharedByKey)
{
    Fw::Model* model = withExpressions({{"e.exp3.json", expressionJson({.parameters = {{"ParamAngleX", 3.0f, "Overwrite"},
                                                                                      {"ParamEyeOpen", 0.2f, "Odd"}}})}});
    ASSERT_NE(model, nullptr);
    Expression* e = model->expressions()[0];
    Expression* twin = model->addExpression(e->path(), "twin", "{}");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(e->parameterCount(), 2);
    EXPECT_EQ(twin->parameterCount(), 2) << "the second load reuses the first's data";
    EXPECT_EQ(e->parameterId(0), "ParamAngleX");
    EXPECT_EQ(e->parameterId(5), "");
    EXPECT_EQ(e->parameterBlend("ParamAngleX"), Expression::Overwrite);
    EXPECT_EQ(e->parameterBlend("ParamEyeOpen"), Expression::Add) << "an unknown blend name reads as Add";
    EXPECT_TRUE(e->hasParameter("ParamAngleX"));
    EXPECT_FALSE(e->hasParameter("paramanglex"));

    FrameworkTest::LogCapture log;
    e->addParameter("ParamHairSwing", 90.0f, 7);
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown expression blend type!!"));
    EXPECT_EQ(twin->parameterBlend("ParamHairSwing"), Expression::Add);
    EXPECT_EQ(twin->parameterValue("ParamHairSwing"), 90.0f);
    try {
        e->addParameter("ParamHairSwing", 1.0f, 0);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to add expression parameter!!");
    }
    twin->setParameterValue("ParamAngleX", 7.0f);
    twin->setParameterBlend("ParamAngleX", 1);
    EXPECT_EQ(e->parameterValue("ParamAngleX"), 7.0f);
    EXPECT_EQ(e->parameterBlend("ParamAngleX"), Expression::Multiply);
    e->removeParameter("ParamAngleX");
    EXPECT_EQ(e->parameterCount(), 2);
    EXPECT_EQ(e->parameterId(0), "ParamEyeOpen");
    EXPECT_EQ(e->parameterId(1), "ParamHairSwing");
    try {
        e->removeParameter("ParamAngleX");
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to remove expression parameter!!");
    }
    EXPECT_EQ(e->parameterValue("nothing"), 0.0f);
}

TEST_F(ExpressionTest, FadesAndTheExclusiveFlagSignalRealChanges)
{
    Fw::Model* model = withExpressions({{"e.exp3.json", expressionJson({})}});
    ASSERT_NE(model, nullptr);
    Expression* e = model->expressions()[0];
    EXPECT_EQ(e->fadeIn(), milliseconds(1000));
    QSignalSpy fadeIn(e, &Expression::fadeInChanged);
    e->setFadeIn(milliseconds(250));
    e->setFadeIn(milliseconds(250));
    ASSERT_EQ(fadeIn.count(), 1);
    EXPECT_EQ(fadeIn.at(0).at(0).value<milliseconds>(), milliseconds(250));
    e->setFadeOut(milliseconds(300));
    EXPECT_EQ(e->fadeOut(), milliseconds(300));
    QSignalSpy exclusive(e, &Expression::exclusiveGroupChanged);
    e->setExclusiveGroup(true);
    e->setExclusiveGroup(true);
    EXPECT_EQ(exclusive.count(), 1);

    Expression orphan("/m/x.exp3.json", nullptr, -1, "x", nullptr);
    EXPECT_EQ(orphan.fadeOut(), milliseconds(-1000));
    EXPECT_FALSE(orphan.start());
    EXPECT_EQ(orphan.parameterCount(), 0);
}

TEST_F(ExpressionTest, RemovingByPathTakesEveryExpressionOfThePath)
{
    Fw::Model* model = withExpressions({});
    ASSERT_NE(model, nullptr);
    QSignalSpy added(model, &Fw::Model::expressionAdded);
    model->addExpression("/m/e.exp3.json", "e", expressionJson({}));
    model->addExpression("/m/e.exp3.json", "e2", expressionJson({}));
    model->addExpression("/m/f.exp3.json", "f", expressionJson({}));
    EXPECT_EQ(added.count(), 3);
    QSignalSpy removed(model, &Fw::Model::expressionRemoved);
    QSignalSpy count(model, &Fw::Model::expressionCountChanged);
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(model->removeExpression("/m/e.exp3.json"));
    EXPECT_EQ(removed.count(), 2);
    ASSERT_EQ(count.count(), 2);
    EXPECT_EQ(count.at(0).at(0).toInt(), 2);
    EXPECT_EQ(count.at(1).at(0).toInt(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid remove expression! 2"));
    EXPECT_FALSE(model->removeExpression("/m/none.exp3.json"));
}

} // namespace
} // namespace ModelTest
