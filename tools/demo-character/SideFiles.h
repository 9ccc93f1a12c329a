#pragma once
// The JSON side files of a model folder, built from the character description.
#include <string>
#include <vector>

#include "demo-character/CharacterDescription.h"
#include "demo-character/Json.h"

namespace demo {

// Paths inside the model folder, relative to it.
struct ModelFiles {
    std::string modelSetting;
    std::string moc;
    std::string texture;
    std::string physics;
    std::string pose;
    std::string displayInfo;
    std::string userData;
    std::string motionSync;
    std::vector<std::string> expressions;  // per expression of the description
    std::vector<std::string> motions;      // per motion of the description
};

ModelFiles modelFiles(const CharacterDescription& character);

Json modelSettingJson(const CharacterDescription& character, const ModelFiles& files);
Json physicsJson(const CharacterDescription& character);
Json poseJson(const CharacterDescription& character);
Json displayInfoJson(const CharacterDescription& character);
Json userDataJson(const CharacterDescription& character);
Json expressionJson(const ExpressionDesc& expression);
Json motionJson(const MotionDesc& motion);
Json motionSyncJson(const CharacterDescription& character);

}  // namespace demo
