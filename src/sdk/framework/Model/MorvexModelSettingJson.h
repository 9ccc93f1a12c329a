#pragma once
#include "sdk/framework/Model/IMorvexModelSetting.h"
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework {

// Reads a .model3.json. It opens none of the files it names. Texts it returns point into
// the document or the shared JSON values and live as long as the reader.
class MorvexModelSettingJson : public IMorvexModelSetting, public Utils::MorvexJsonHolder
{
public:
    MorvexModelSettingJson(const char* buffer, int size);
    ~MorvexModelSettingJson() override;

    const char* GetMocPath() override;
    int GetNumberOfTextures() override;
    const char* GetTextureFolder() override;
    const char* GetTexturePathAt(int index) override;
    int GetNumberOfHitAreas() override;
    MorvexIdHandle GetHitAreaIdAt(int index) override;
    const char* GetHitAreaNameAt(int index) override;
    const char* GetPhysicsPath() override;
    const char* GetPosePath() override;
    const char* GetDisplayInfoPath() override;
    int GetNumberOfExpressions() override;
    const char* GetExpressionNameAt(int index) override;
    const char* GetExpressionPathAt(int index) override;
    int GetNumberOfMotionGroups() override;
    const char* GetMotionGroupNameAt(int index) override;
    int GetNumberOfMotions(const char* groupName) override;
    const char* GetMotionPathAt(const char* groupName, int index) override;
    const char* GetMotionSoundPathAt(const char* groupName, int index) override;
    float GetMotionFadeInSeconds(const char* groupName, int index) override;
    float GetMotionFadeOutSeconds(const char* groupName, int index) override;
    const char* GetUserDataPath() override;
    bool FillLayout(mvxMap<mvxString, float>& layout) override;
    int GetNumberOfEyeBlinkIds() override;
    MorvexIdHandle GetEyeBlinkIdAt(int index) override;
    int GetNumberOfLipSyncIds() override;
    MorvexIdHandle GetLipSyncIdAt(int index) override;

protected:
    // The nodes looked up once at construction, in this order.
    enum FrequentNode
    {
        FrequentNode_Groups,
        FrequentNode_Moc,
        FrequentNode_Motions,
        FrequentNode_DisplayInfo,
        FrequentNode_Expressions,
        FrequentNode_Textures,
        FrequentNode_Physics,
        FrequentNode_Pose,
        FrequentNode_HitAreas,
        FrequentNode_Count,
    };
    Utils::Value& Node(FrequentNode node);

private:
    Utils::Value& MotionEntry(const char* groupName, int index);
    // The first group of that name in "Groups", or null.
    Utils::Value* FindGroup(const char* name);
    int GroupIdCount(const char* name);
    MorvexIdHandle GroupIdAt(const char* name, int index);

    mvxVector<Utils::Value*> _jsonValue;
    mvxString _textureFolder;
};

} // namespace Vexalo::Morvex::Framework
