#pragma once
#include <cstdint>
#include <string>

// Load errors are plain values shared by the model and image loaders and everything that
// reports their failures; they sit in the model framework's Ex namespace.
namespace Vexalo::Morvex::Framework::Ex {

// What went wrong. Values 10, 11 and 13 are unassigned; stored values keep their numbers.
// Each refusal of a file or archive from outside beyond one of the load's limits has a value
// of its own (17 to 22); its record's message says which limit (LoadLimits.h).
//
// | value | enumerator       | text               | used for                                        |
// |-------|------------------|--------------------|-------------------------------------------------|
// | 8     | InvalidTexture   | "InvalidTexture"   | a texture that is not a PNG file                |
// | 17    | TooLarge         | "TooLarge"         | an archive, file or picture beyond its size     |
// | 18    | TooManyEntries   | "TooManyEntries"   | an archive of too many entries, too many textures |
// | 19    | CompressionRatio | "CompressionRatio" | archive contents many times the archive's size  |
// | 20    | Damaged          | "Damaged"          | an archive that breaks off or fails to inflate  |
// | 21    | OverBudget       | "OverBudget"       | a load that needs more memory than its budget   |
// | 22    | Cancelled        | "Cancelled"        | a load whose requester went away                |
// Any value above 22 has the text "Unknown Error!".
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
    TooLarge = 17,
    TooManyEntries = 18,
    CompressionRatio = 19,
    Damaged = 20,
    OverBudget = 21,
    Cancelled = 22,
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
