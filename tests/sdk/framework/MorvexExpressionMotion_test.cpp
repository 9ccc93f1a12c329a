// Expressions: reading, the three blends against hand values, the cross-fade of two
// expressions and the accumulation into mixes.
#include <string>

#include "MotionTestSupport.h"
#include "sdk/framework/Motion/MorvexExpressionMotion.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"

namespace FrameworkTest {
namespace {

class ExpressionTest : public MotionFixture
{
protected:
    MorvexExpressionMotion* expressionOf(const std::string& text)
    {
        MorvexExpressionMotion* expression = MorvexExpressionMotion::Create(text.data(), static_cast<int>(text.size()));
        if (expression)
            motions.push_back(expression);
        return expression;
    }
};

std::string parameterEntry(const char* id, float value, const char* blend)
{
    std::string out = std::string("{\"Id\": \"") + id + "\", \"Value\": " + number(value) + ",\n";
    if (blend)
        out += std::string("\"Blend\": ") + blend;
    return out + "}";
}

TEST_F(ExpressionTest, ReadsFadesAndBlendsExactly)
{
    const std::string text = "{\"Type\": \"Expression\", \"FadeOutTime\": -0.5,\n\"Parameters\": [" +
                             parameterEntry("ParamA", 1, "\"Add\"") + ",\n" +
                             parameterEntry("ParamA", 2, "\"Multiply\"") + ",\n" +
                             parameterEntry("ParamB", 3, "\"Overwrite\"") + ",\n" +
                             parameterEntry("ParamB", 4, "\"multiply\"") + ",\n" +
                             parameterEntry("ParamB", 5, "2,\n") + ",\n" + parameterEntry("ParamB", 6, "null") +
                             ",\n" + parameterEntry("ParamB", 7, nullptr) + "]}";
    MorvexExpressionMotion* expression = expressionOf(text);
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->GetFadeInSeconds(), 1.0f) << "an absent fade-in is 1 second";
    EXPECT_EQ(expression->GetFadeOutSeconds(), -0.5f) << "a negative fade is kept";
    EXPECT_EQ(expression->GetPlayLength(), -1.0f);
    const mvxVector<MorvexExpressionMotion::ExpressionParameter> parameters = expression->GetParameters();
    const MorvexExpressionMotion::ExpressionBlend expected[] = {
        MorvexExpressionMotion::Add,       MorvexExpressionMotion::Multiply, MorvexExpressionMotion::Overwrite,
        MorvexExpressionMotion::Add,       MorvexExpressionMotion::Add,      MorvexExpressionMotion::Add,
        MorvexExpressionMotion::Add};
    ASSERT_EQ(parameters.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(parameters[i].blend, expected[i]) << i;
        EXPECT_EQ(parameters[i].value, static_cast<float>(i + 1));
    }
    EXPECT_EQ(parameters[0].parameterId, id("ParamA"));

    MorvexExpressionMotion* noFadeOut = expressionOf("{\"FadeInTime\": 0.25, \"Parameters\": []}");
    ASSERT_NE(noFadeOut, nullptr);
    EXPECT_EQ(noFadeOut->GetFadeInSeconds(), 0.25f);
    EXPECT_EQ(noFadeOut->GetFadeOutSeconds(), 1.0f) << "an absent fade-out is 1 second";

    MorvexExpressionMotion* broken = expressionOf("{\"Parameters\": [");
    ASSERT_NE(broken, nullptr) << "an unparsable file still gives an expression";
    EXPECT_EQ(broken->GetFadeInSeconds(), -1.0f);
    EXPECT_EQ(broken->GetParameters().Count(), 0);
}

TEST_F(ExpressionTest, BlendsAgainstHandValues)
{
    const struct
    {
        const char* blend;
        float value;
        float weight;
        float expected; // from a current value of 2 on a -10 .. 10 parameter
    } cases[] = {
        {"\"Add\"", 3.0f, 0.5f, 3.5f},       // 2 + 3 * 0.5
        {"\"Multiply\"", 2.0f, 0.5f, 3.0f},  // 2 * (1 + (2 - 1) * 0.5)
        {"\"Overwrite\"", 6.0f, 0.5f, 4.0f}, // 0.5 * 2 + 6 * 0.5
        {"\"Overwrite\"", 6.0f, 1.0f, 6.0f},
        {"\"Add\"", 30.0f, 1.0f, 10.0f}, // clamped to the maximum
    };
    for (const auto& c : cases) {
        const std::string text = "{\"Parameters\": [" + parameterEntry("ParamA", c.value, c.blend) + "]}";
        MorvexExpressionMotion* expression = expressionOf(text);
        ASSERT_NE(expression, nullptr);
        set("ParamA", 2.0f);
        MorvexMotionQueueEntry entry;
        expression->ApplyFrame(model, 0.0f, c.weight, &entry);
        EXPECT_NEAR(value("ParamA"), c.expected, 1e-5f) << c.blend << " " << c.value;
    }

    // Two entries for one id are both applied, in file order: (2 + 1) * 2.
    const std::string twice = "{\"Parameters\": [" + parameterEntry("ParamA", 1, "\"Add\"") + ",\n" +
                              parameterEntry("ParamA", 2, "\"Multiply\"") + "]}";
    set("ParamA", 2.0f);
    MorvexMotionQueueEntry entry;
    expressionOf(twice)->ApplyFrame(model, 0.0f, 1.0f, &entry);
    EXPECT_NEAR(value("ParamA"), 6.0f, 1e-5f);
}

TEST_F(ExpressionTest, ANewerExpressionCrossFadesWithTheOlder)
{
    const auto overwrite = [](float v) {
        return "{\"FadeInTime\": 0.5,\n\"FadeOutTime\": 0.5,\n\"Parameters\": [" +
               parameterEntry("ParamA", v, "\"Overwrite\"") + "]}";
    };
    MorvexExpressionMotion* happy = expressionOf(overwrite(8));
    MorvexExpressionMotion* angry = expressionOf(overwrite(-8));
    MorvexMotionManager manager;
    const MotionQueueEntryHandle first = manager.Enqueue(happy, false);
    manager.Update(model, 1.0f);
    manager.Update(model, 1.0f);
    EXPECT_NEAR(value("ParamA"), 8.0f, 1e-4f);
    const MotionQueueEntryHandle second = manager.Enqueue(angry, false);
    manager.Update(model, 0.1f);
    manager.Update(model, 0.25f);
    EXPECT_NEAR(manager.FindEntry(first)->GetStateWeight(), 0.5f, 1e-5f) << "falling";
    EXPECT_NEAR(manager.FindEntry(second)->GetStateWeight(), 0.5f, 1e-5f) << "rising";
    manager.Update(model, 0.5f);
    EXPECT_EQ(manager.FindEntry(first), nullptr) << "the older one is gone after its fade-out";
    EXPECT_NEAR(manager.FindEntry(second)->GetStateWeight(), 1.0f, 1e-6f);
    set("ParamA", 0.0f);
    manager.Update(model, 0.1f);
    EXPECT_NEAR(value("ParamA"), -8.0f, 1e-4f);
}

TEST_F(ExpressionTest, AccumulatesIntoMixes)
{
    const std::string text = "{\"Parameters\": [" + parameterEntry("ParamA", 3, "\"Add\"") + ",\n" +
                             parameterEntry("ParamB", 0.5f, "\"Multiply\"") + ",\n" +
                             parameterEntry("ParamEyeL", 0.2f, "\"Overwrite\"") + ",\n" +
                             parameterEntry("ParamA", 9, "\"Overwrite\"") + "]}";
    MorvexExpressionMotion* expression = expressionOf(text);
    ASSERT_NE(expression, nullptr);
    set("ParamA", 2.0f);
    set("ParamMouth", 0.6f);
    mvxVector<ExpressionParameterMix> mixes;
    for (const char* parameter : {"ParamA", "ParamB", "ParamEyeL", "ParamMouth"})
        mixes.Append({id(parameter), 7.0f, 7.0f, 7.0f});
    mixes.Append({nullptr, 7.0f, 7.0f, 7.0f});
    MorvexMotionQueueEntry entry;

    expression->AccumulateParameters(model, 0.0f, &entry, &mixes, 0, 0.25f);
    const struct
    {
        float additive, multiply, overwrite;
    } first[] = {{3, 1, 2}, {0, 0.5f, 0}, {0, 1, 0.2f}, {0, 1, 0.6f}, {7, 7, 7}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(mixes[i].additive, first[i].additive, 1e-6f) << i;
        EXPECT_NEAR(mixes[i].multiply, first[i].multiply, 1e-6f) << i;
        EXPECT_NEAR(mixes[i].overwrite, first[i].overwrite, 1e-6f) << i;
    }

    // A later expression moves every mix towards its targets by the weight; the overwrite
    // term starts from the parameter's current value.
    for (int i = 0; i < 4; ++i)
        mixes[i] = {mixes[i].parameterId, 4.0f, 4.0f, 4.0f};
    expression->AccumulateParameters(model, 0.0f, &entry, &mixes, 1, 0.25f);
    const struct
    {
        float additive, multiply, overwrite;
    } later[] = {{3.75f, 3.25f, 2.0f}, {3.0f, 3.125f, 0.0f}, {3.0f, 3.25f, 0.8f}, {3.0f, 3.25f, 0.6f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mixes[i].additive, later[i].additive, 1e-5f) << i;
        EXPECT_NEAR(mixes[i].multiply, later[i].multiply, 1e-5f) << i;
        EXPECT_NEAR(mixes[i].overwrite, later[i].overwrite, 1e-5f) << i;
    }
    EXPECT_EQ(entry.GetStateSeconds(), 0.0f);

    entry.SetAvailable(false);
    mixes[0].additive = 99.0f;
    expression->AccumulateParameters(model, 0.0f, &entry, &mixes, 0, 1.0f);
    expression->AccumulateParameters(model, 0.0f, &entry, nullptr, 0, 1.0f);
    EXPECT_EQ(mixes[0].additive, 99.0f);
}

} // namespace
} // namespace FrameworkTest
