#pragma once
// The JSON side files of a model folder, built from the character description.
#include <string>
#include <vector>

#include "demo-character/CharacterSpec.h"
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

ModelFiles modelFiles(const CharacterSpec& character);

Json modelSettingJson(const CharacterSpec& character, const ModelFiles& files);
Json physicsJson(const CharacterSpec& character);
Json poseJson(const CharacterSpec& character);
Json displayInfoJson(const CharacterSpec& character);
Json userDataJson(const CharacterSpec& character);
Json expressionJson(const ExpressionSpec& expression);
Json motionJson(const MotionSpec& motion);
Json motionSyncJson(const CharacterSpec& character);

}  // namespace demo
