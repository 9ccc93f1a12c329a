#include "sdk/framework/Motion/MorvexExpressionMotion.h"

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Motion/MorvexMotionQueueEntry.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace Vexalo::Morvex::Framework {

namespace {

const MorvexAllocationTag kTag;

// Exact comparison: any other text, a number or a missing value is Add.
MorvexExpressionMotion::ExpressionBlend blendOf(Utils::Value& value)
{
    if (value.IsNullValue())
        return MorvexExpressionMotion::Add;
    const mvxString& text = value.AsText();
    if (text == "Add")
        return MorvexExpressionMotion::Add;
    if (text == "Multiply")
        return MorvexExpressionMotion::Multiply;
    if (text == "Overwrite")
        return MorvexExpressionMotion::Overwrite;
    return MorvexExpressionMotion::Add;
}

} // namespace

MorvexExpressionMotion* MorvexExpressionMotion::Create(const char* buffer, int size)
{
    auto* expression = MorvexFramework::CreateObject<MorvexExpressionMotion>(kTag);
    if (expression)
        expression->Parse(buffer, size);
    return expression;
}

MorvexExpressionMotion::~MorvexExpressionMotion()
{
    parameters.ReleaseAll();
}

void MorvexExpressionMotion::Parse(const char* buffer, int size)
{
    Utils::MorvexJson* json = Utils::MorvexJson::Create(buffer, size);
    if (!json)
        return;
    Utils::Value& root = json->RootValue();
    fadeInSeconds = root.Member("FadeInTime").AsFloat(1.0f);
    fadeOutSeconds = root.Member("FadeOutTime").AsFloat(1.0f);

    Utils::Value& list = root.Member("Parameters");
    const int count = list.IsArrayValue() ? list.Count() : 0;
    parameters.Reserve(count);
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    for (int i = 0; i < count && registry; ++i) {
        Utils::Value& item = list.Element(i);
        ExpressionParameter parameter;
        parameter.parameterId = registry->Intern(item.Member("Id").AsCString());
        parameter.value = item.Member("Value").AsFloat(0.0f);
        parameter.blend = blendOf(item.Member("Blend"));
        parameters.Append(parameter);
    }
    Utils::MorvexJson::Delete(json);
}

void MorvexExpressionMotion::ApplyFrame(MorvexModel* model, float, float fadeWeight, MorvexMotionQueueEntry*)
{
    if (!model)
        return;
    for (int i = 0; i < parameters.Count(); ++i) {
        const ExpressionParameter& parameter = parameters[i];
        switch (parameter.blend) {
        case Add:
            model->AddParameterValue(parameter.parameterId, parameter.value, fadeWeight);
            break;
        case Multiply:
            model->MultiplyParameterValue(parameter.parameterId, parameter.value, fadeWeight);
            break;
        case Overwrite:
            model->SetParameterValue(parameter.parameterId, parameter.value, fadeWeight);
            break;
        default:
            break;
        }
    }
}

void MorvexExpressionMotion::AccumulateParameters(MorvexModel* model, float userTimeSeconds,
                                                  MorvexMotionQueueEntry* entry,
                                                  mvxVector<ExpressionParameterMix>* mixes, int expressionIndex,
                                                  float fadeWeight)
{
    if (!model || !entry || !mixes || !entry->IsAvailable())
        return;
    // Only records the entry's fade state; the caller's weight is the one that counts.
    ComputeFadeWeight(entry, userTimeSeconds);
    const float w = fadeWeight;

    for (int m = 0; m < mixes->Count(); ++m) {
        ExpressionParameterMix& mix = (*mixes)[m];
        if (!mix.parameterId)
            continue;
        const float current = model->GetParameterValue(mix.parameterId);
        float add = 0.0f;
        float mul = 1.0f;
        float over = current;
        for (int i = 0; i < parameters.Count(); ++i) {
            const ExpressionParameter& parameter = parameters[i];
            if (parameter.parameterId != mix.parameterId)
                continue;
            switch (parameter.blend) {
            case Add:
                add = parameter.value;
                break;
            case Multiply:
                mul = parameter.value;
                break;
            case Overwrite:
                over = parameter.value;
                break;
            default:
                return; // not a blend this reader makes: the remaining mixes stay as they are
            }
            break;
        }
        if (expressionIndex == 0) {
            mix.additive = add;
            mix.multiply = mul;
            mix.overwrite = over;
        } else {
            mix.additive = (1.0f - w) * mix.additive + add * w;
            mix.multiply = (1.0f - w) * mix.multiply + mul * w;
            mix.overwrite = (1.0f - w) * current + over * w;
        }
    }
}

} // namespace Vexalo::Morvex::Framework
