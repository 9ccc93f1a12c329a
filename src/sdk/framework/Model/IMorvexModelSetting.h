#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxMap.h"
#include "sdk/framework/Type/mvxString.h"

namespace Vexalo::Morvex::Framework {

// What a model's description file names: its other files and a few model-wide settings.
// Paths are returned as written, relative to the description file's folder.
class IMorvexModelSetting
{
public:
    virtual ~IMorvexModelSetting() {}

    virtual const char* GetMocPath() = 0;
    virtual int GetNumberOfTextures() = 0;
    virtual const char* GetTextureFolder() = 0;
    virtual const char* GetTexturePathAt(int index) = 0;
    virtual int GetNumberOfHitAreas() = 0;
    virtual MorvexIdHandle GetHitAreaIdAt(int index) = 0;
    virtual const char* GetHitAreaNameAt(int index) = 0;
    virtual const char* GetPhysicsPath() = 0;
    virtual const char* GetPosePath() = 0;
    virtual const char* GetDisplayInfoPath() = 0;
    virtual int GetNumberOfExpressions() = 0;
    virtual const char* GetExpressionNameAt(int index) = 0;
    virtual const char* GetExpressionPathAt(int index) = 0;
    virtual int GetNumberOfMotionGroups() = 0;
    virtual const char* GetMotionGroupNameAt(int index) = 0;
    virtual int GetNumberOfMotions(const char* groupName) = 0;
    virtual const char* GetMotionPathAt(const char* groupName, int index) = 0;
    virtual const char* GetMotionSoundPathAt(const char* groupName, int index) = 0;
    virtual float GetMotionFadeInSeconds(const char* groupName, int index) = 0;
    virtual float GetMotionFadeOutSeconds(const char* groupName, int index) = 0;
    virtual const char* GetUserDataPath() = 0;
    virtual bool FillLayout(mvxMap<mvxString, float>& layout) = 0;
    virtual int GetNumberOfEyeBlinkIds() = 0;
    virtual MorvexIdHandle GetEyeBlinkIdAt(int index) = 0;
    virtual int GetNumberOfLipSyncIds() = 0;
    virtual MorvexIdHandle GetLipSyncIdAt(int index) = 0;
};

} // namespace Vexalo::Morvex::Framework
