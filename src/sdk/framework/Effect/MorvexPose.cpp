#include "sdk/framework/Effect/MorvexPose.h"

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace Vexalo::Morvex::Framework {

namespace {

const MorvexAllocationTag kTag;

constexpr float kDefaultFadeSeconds = 0.5f;
// Above this a visibility parameter counts as on.
constexpr float kVisibleThreshold = 0.001f;
// How far the background may show through while one part replaces another.
constexpr float kMaxBackOpacity = 0.15f;

int arrayLength(Utils::Value& value)
{
    return value.IsArrayValue() ? value.Count() : 0;
}

} // namespace

MorvexPose::PartData& MorvexPose::PartData::operator=(const PartData& other)
{
    if (this != &other) {
        partId = other.partId;
        parameterIndex = 0;
        partIndex = 0;
        links = other.links;
    }
    return *this;
}

void MorvexPose::PartData::Bind(MorvexModel* model)
{
    parameterIndex = model->GetParameterIndex(partId);
    partIndex = model->GetPartIndex(partId);
    model->SetParameterValue(parameterIndex, 1.0f, 1.0f);
}

MorvexPose* MorvexPose::Create(const char* buffer, int size)
{
    Utils::MorvexJson* json = Utils::MorvexJson::Create(buffer, size);
    if (!json)
        return nullptr;
    auto* pose = MorvexFramework::CreateObject<MorvexPose>(kTag);
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (!pose || !registry) {
        MorvexFramework::DeleteObject(pose);
        Utils::MorvexJson::Delete(json);
        return nullptr;
    }
    Utils::Value& root = json->RootValue();

    Utils::Value& fade = root.Member("FadeInTime");
    if (!fade.IsNullValue()) {
        const float seconds = fade.AsFloat(kDefaultFadeSeconds);
        pose->fadeSeconds = seconds < 0.0f ? kDefaultFadeSeconds : seconds;
    }

    Utils::Value& groups = root.Member("Groups");
    const int groupCount = arrayLength(groups);
    for (int g = 0; g < groupCount; ++g) {
        Utils::Value& group = groups.Element(g);
        const int entryCount = arrayLength(group);
        int added = 0;
        for (int i = 0; i < entryCount; ++i) {
            Utils::Value& item = group.Element(i);
            PartData part;
            part.partId = registry->Intern(item.Member("Id").AsCString());
            Utils::Value& link = item.Member("Link");
            const int linkCount = arrayLength(link);
            for (int k = 0; k < linkCount; ++k) {
                PartData linked;
                linked.partId = registry->Intern(link.Element(k).AsCString());
                part.links.Append(linked);
            }
            const int before = pose->parts.Count();
            pose->parts.Append(part);
            added += pose->parts.Count() - before;
        }
        // The size counts the parts really stored, so a group never reaches past the list
        // even when memory ran out.
        pose->groupSizes.Append(added);
    }
    Utils::MorvexJson::Delete(json);
    return pose;
}

void MorvexPose::Delete(MorvexPose* pose)
{
    MorvexFramework::DeleteObject(pose);
}

void MorvexPose::ResetParts(MorvexModel* model)
{
    int first = 0;
    for (int g = 0; g < groupSizes.Count(); ++g) {
        const int count = groupSizes[g];
        for (int i = first; i < first + count; ++i) {
            PartData& part = parts[i];
            part.Bind(model);
            if (part.partIndex < 0)
                continue;
            const float value = i == first ? 1.0f : 0.0f;
            model->SetPartOpacity(part.partIndex, value);
            model->SetParameterValue(part.parameterIndex, value, 1.0f);
            for (int k = 0; k < part.links.Count(); ++k)
                part.links[k].Bind(model);
        }
        first += count;
    }
}

void MorvexPose::ApplyPose(MorvexModel* model, float deltaSeconds)
{
    if (!model)
        return;
    if (model != lastModel)
        ResetParts(model);
    lastModel = model;
    const float dt = deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
    int first = 0;
    for (int g = 0; g < groupSizes.Count(); ++g) {
        FadeGroup(model, dt, first, groupSizes[g]);
        first += groupSizes[g];
    }
    PropagateLinkedOpacities(model);
}

void MorvexPose::FadeGroup(MorvexModel* model, float deltaSeconds, int firstPart, int partCount)
{
    if (firstPart < 0 || partCount <= 0 || firstPart > parts.Count() - partCount)
        return;
    int visible = -1;
    float newOpacity = 1.0f;
    for (int i = firstPart; i < firstPart + partCount; ++i) {
        const PartData& part = parts[i];
        if (model->GetParameterValue(part.parameterIndex) > kVisibleThreshold) {
            if (visible >= 0)
                break;
            visible = i;
            if (fadeSeconds != 0.0f) {
                newOpacity = model->GetPartOpacity(part.partIndex) + deltaSeconds / fadeSeconds;
                if (newOpacity > 1.0f)
                    newOpacity = 1.0f;
            }
        }
    }
    if (visible < 0) {
        visible = firstPart;
        newOpacity = 1.0f;
    }

    for (int i = firstPart; i < firstPart + partCount; ++i) {
        const PartData& part = parts[i];
        if (i == visible) {
            model->SetPartOpacity(part.partIndex, newOpacity);
            continue;
        }
        const float current = model->GetPartOpacity(part.partIndex);
        // The fall-off follows the new part's opacity down, but never lets the background
        // show through by more than kMaxBackOpacity.
        float opacity = 1.0f - newOpacity;
        const float back = (1.0f - opacity) * (1.0f - newOpacity);
        if (back > kMaxBackOpacity)
            opacity = 1.0f - kMaxBackOpacity / (1.0f - newOpacity);
        model->SetPartOpacity(part.partIndex, current < opacity ? current : opacity);
    }
}

void MorvexPose::PropagateLinkedOpacities(MorvexModel* model)
{
    for (int i = 0; i < parts.Count(); ++i) {
        const PartData& part = parts[i];
        // Links of a part that did not bind were never bound themselves.
        if (part.links.Count() == 0 || part.partIndex < 0)
            continue;
        const float opacity = model->GetPartOpacity(part.partIndex);
        for (int k = 0; k < part.links.Count(); ++k) {
            if (part.links[k].partIndex >= 0)
                model->SetPartOpacity(part.links[k].partIndex, opacity);
        }
    }
}

} // namespace Vexalo::Morvex::Framework
