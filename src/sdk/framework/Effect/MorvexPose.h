#pragma once
#include <cstdint>

#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;

// Groups of alternative parts of which one shows at a time: the part whose visibility
// parameter is on fades in while the others fade out, and linked parts copy the opacity of
// the part they hang on. Read from a .pose3.json.
class MorvexPose
{
public:
    class PartData
    {
    public:
        PartData() = default;
        // A copy carries the id and the links; the indices are bound again before use.
        PartData(const PartData& other) : partId(other.partId), links(other.links) {}
        PartData& operator=(const PartData& other);
        virtual ~PartData() = default;

        // Resolves both indices in the model and switches the visibility parameter on.
        void Bind(MorvexModel* model);

        const MorvexId* partId = nullptr;
        std::int32_t parameterIndex = 0;
        std::int32_t partIndex = 0;
        mvxVector<PartData> links;
    };

    // Null when the text is not valid JSON or there is no memory.
    static MorvexPose* Create(const char* buffer, int size);
    static void Delete(MorvexPose* pose);

    MorvexPose() = default;
    MorvexPose(const MorvexPose&) = delete;
    MorvexPose& operator=(const MorvexPose&) = delete;
    virtual ~MorvexPose() = default;

    // Fades every group by the frame time; a new model first resets and binds all parts.
    void ApplyPose(MorvexModel* model, float deltaSeconds);
    void ResetParts(MorvexModel* model);
    void FadeGroup(MorvexModel* model, float deltaSeconds, int firstPart, int partCount);
    void PropagateLinkedOpacities(MorvexModel* model);

    const mvxVector<PartData>& GetParts() const { return parts; }
    const mvxVector<int>& GetGroupSizes() const { return groupSizes; }
    float GetFadeSeconds() const { return fadeSeconds; }

private:
    mvxVector<PartData> parts;
    mvxVector<int> groupSizes;
    float fadeSeconds = 0.5f;
    MorvexModel* lastModel = nullptr;
};

} // namespace Vexalo::Morvex::Framework
