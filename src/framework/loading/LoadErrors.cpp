#include "framework/loading/LoadErrors.h"

#include <iterator>

namespace Vexalo::Morvex::Framework::Ex {

std::string toString(FileErrorType error)
{
    switch (error) {
    case FileErrorType::None: return "None";
    case FileErrorType::NotExists: return "NotExists";
    case FileErrorType::Empty: return "Empty";
    case FileErrorType::FailedToOpen: return "FailedToOpen";
    case FileErrorType::FailedToFound: return "FailedToFound";
    case FileErrorType::InvalidJson: return "InvalidJson";
    case FileErrorType::InvalidMoc: return "InvalidMoc";
    case FileErrorType::InvalidMocVersion: return "InvalidMocVersion";
    case FileErrorType::InvalidTexture: return "InvalidTexture";
    case FileErrorType::NoPath: return "NoPath";
    case FileErrorType::NotImpl: return "NotImpl";
    case FileErrorType::TooLarge: return "TooLarge";
    case FileErrorType::TooManyEntries: return "TooManyEntries";
    case FileErrorType::CompressionRatio: return "CompressionRatio";
    case FileErrorType::Damaged: return "Damaged";
    case FileErrorType::OverBudget: return "OverBudget";
    case FileErrorType::Cancelled: return "Cancelled";
    // InvalidImage, Unexpected and TooManyModels have no text of their own.
    default: return "Unknown Error!";
    }
}

std::string toString(FileType file)
{
    static const char* const texts[] = {
        "Unknown", "ModelJson",  "Moc",        "Texture",  "Physics", "Pose",
        "Motion",  "Expression", "VedoveRazo", "DisplayInfo", "UserData", "VizaJson",
        "Icon",    "GeneralImage", "GeneralAnimationImage", "GeneralAnimationDir",
    };
    const auto value = static_cast<std::int32_t>(file);
    if (value < 0 || value >= static_cast<std::int32_t>(std::size(texts)))
        return "Unknown!!";
    return texts[value];
}

std::string FileErrorInfo::toString() const
{
    std::string text = "error:" + Ex::toString(error);
    if (!message.empty())
        text += "(" + message + ") \nfile:";
    else
        text += " \nfile:";
    text += Ex::toString(file);
    text += " \npath:";
    text += path;
    return text;
}

GeneralFileError::~GeneralFileError() = default;

bool GeneralFileError::acceptsFileType(FileType) const
{
    return true;
}

void GeneralFileError::append(std::string path, FileErrorType error, FileType file, std::string message)
{
    errors.push_back(FileErrorInfo{std::move(path), error, file, std::move(message)});
}

ModelLoadError::~ModelLoadError() = default;

bool ModelLoadError::acceptsFileType(FileType file) const
{
    return file == FileType::ModelJson || file == FileType::Moc || file == FileType::Texture;
}

ImageLoadError::~ImageLoadError() = default;

bool ImageLoadError::acceptsFileType(FileType file) const
{
    return file == FileType::GeneralImage || file == FileType::GeneralAnimationImage ||
           file == FileType::GeneralAnimationDir;
}

UnknownLoadError::~UnknownLoadError() = default;

bool UnknownLoadError::acceptsFileType(FileType file) const
{
    return file == FileType::Unknown;
}

std::string formatLoadErrorEntry(const FileErrorInfo& entry)
{
    return entry.toString();
}

std::string formatLoadErrors(const GeneralFileError& error)
{
    if (error.errors.empty())
        return {};
    std::string text = formatLoadErrorEntry(error.errors.front());
    // Only the first record is written out; the count includes it.
    if (error.errors.size() != 1)
        text += "and " + std::to_string(error.errors.size()) + " errors!";
    return text;
}

std::string formatLoadErrors(const AnyLoadError& error)
{
    return std::visit([](const GeneralFileError& held) { return formatLoadErrors(held); }, error);
}

} // namespace Vexalo::Morvex::Framework::Ex
