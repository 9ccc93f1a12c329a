#pragma once
#include <cstdint>
#include <string>

// Load errors are plain values shared by the model and image loaders and everything that
// reports their failures; they sit in the model framework's Ex namespace.
namespace Vexalo::Morvex::Framework::Ex {

// What went wrong. Values 10, 11 and 13 are unassigned; stored values keep their numbers.
enum class FileErrorType : std::int32_t
{
    None = 0,
    NotExists = 1,
    Empty = 2,
    FailedToOpen = 3,
    FailedToFound = 4,
    InvalidJson = 5,
    InvalidMoc = 6,
    InvalidMocVersion = 7,
    InvalidTexture = 8,
    InvalidImage = 9,
    NoPath = 12,
    Unexpected = 14,
    TooManyModels = 15,
    NotImpl = 16,
};

// The kind of file concerned.
enum class FileType : std::int32_t
{
    Unknown = 0,
    ModelJson = 1,
    Moc = 2,
    Texture = 3,
    Physics = 4,
    Pose = 5,
    Motion = 6,
    Expression = 7,
    VedoveRazo = 8,
    DisplayInfo = 9,
    UserData = 10,
    VizaJson = 11,
    Icon = 12,
    GeneralImage = 13,
    GeneralAnimationImage = 14,
    GeneralAnimationDir = 15,
    Script = 16,
};

std::string toString(FileErrorType error);
std::string toString(FileType file);

// One detail of a failure. Texts are UTF-8.
struct FileErrorInfo
{
    std::string path;
    FileErrorType error = FileErrorType::None;
    FileType file = FileType::Unknown;
    std::string message;

    // Three lines: "error:" with the error (and the message in parentheses), "file:" and
    // "path:"; the first two end in a blank, the last has no line end.
    std::string toString() const;

    friend bool operator==(const FileErrorInfo&, const FileErrorInfo&) = default;
};

} // namespace Vexalo::Morvex::Framework::Ex

namespace Vexalo::Orvena {
// The program's code names the load errors as Ex::..., as the model framework does.
namespace Ex = ::Vexalo::Morvex::Framework::Ex;
} // namespace Vexalo::Orvena
