#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Vexalo::Orvena::Framework {

// One motion of a motion group of the .model3.json.
struct MotionFileEntry
{
    std::string file{};
    std::optional<std::string> group{};
    std::optional<std::string> sound{};
    std::optional<float> fadeInTime{};  // seconds
    std::optional<float> fadeOutTime{}; // seconds
};

struct ExpressionFileEntry
{
    std::string file{};
    std::optional<std::string> name{};
};

// The files a .model3.json names, relative to the model's home folder (UTF-8).
struct ModelFileNames
{
    std::string moc{};
    std::vector<std::string> textures{};
    // Every motion of every group: groups in file order, motions in group order.
    std::vector<MotionFileEntry> motions{};
    std::vector<ExpressionFileEntry> expressions{};
    std::optional<std::string> physics{};
    std::optional<std::string> pose{};
    std::optional<std::string> displayInfo{};
    std::optional<std::string> userData{};
    std::optional<std::string> rizadeZiza{};
};

} // namespace Vexalo::Orvena::Framework
