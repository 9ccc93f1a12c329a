#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/loading/FileErrorInfo.h"

namespace Vexalo::Morvex::Framework::Ex {

// A failed load: its detail records in the order they were appended. Errors travel only as
// return values; they are never thrown.
struct GeneralFileError
{
    GeneralFileError() = default;
    GeneralFileError(const GeneralFileError&) = default;
    GeneralFileError(GeneralFileError&&) noexcept = default;
    GeneralFileError& operator=(const GeneralFileError&) = default;
    GeneralFileError& operator=(GeneralFileError&&) noexcept = default;
    virtual ~GeneralFileError();

    // Whether records of that file kind belong to this kind of error.
    virtual bool acceptsFileType(FileType file) const;

    void append(std::string path, FileErrorType error, FileType file, std::string message = {});

    std::vector<FileErrorInfo> errors;
};

// Models: records of ModelJson, Moc and Texture.
struct ModelLoadError : GeneralFileError
{
    ModelLoadError() = default;
    ModelLoadError(const ModelLoadError&) = default;
    ModelLoadError(ModelLoadError&&) noexcept = default;
    ModelLoadError& operator=(const ModelLoadError&) = default;
    ModelLoadError& operator=(ModelLoadError&&) noexcept = default;
    // A copy of any other kind's records, of this kind.
    explicit ModelLoadError(const GeneralFileError& other) : GeneralFileError(other) {}
    explicit ModelLoadError(GeneralFileError&& other) noexcept : GeneralFileError(std::move(other)) {}
    ~ModelLoadError() override;

    bool acceptsFileType(FileType file) const override;
};

// Image items: records of GeneralImage, GeneralAnimationImage and GeneralAnimationDir.
struct ImageLoadError : GeneralFileError
{
    ImageLoadError() = default;
    ImageLoadError(const ImageLoadError&) = default;
    ImageLoadError(ImageLoadError&&) noexcept = default;
    ImageLoadError& operator=(const ImageLoadError&) = default;
    ImageLoadError& operator=(ImageLoadError&&) noexcept = default;
    // A copy of any other kind's records, of this kind.
    explicit ImageLoadError(const GeneralFileError& other) : GeneralFileError(other) {}
    explicit ImageLoadError(GeneralFileError&& other) noexcept : GeneralFileError(std::move(other)) {}
    ~ImageLoadError() override;

    bool acceptsFileType(FileType file) const override;
};

// A source read as neither model nor image: records of Unknown only.
struct UnknownLoadError : GeneralFileError
{
    UnknownLoadError() = default;
    UnknownLoadError(const UnknownLoadError&) = default;
    UnknownLoadError(UnknownLoadError&&) noexcept = default;
    UnknownLoadError& operator=(const UnknownLoadError&) = default;
    UnknownLoadError& operator=(UnknownLoadError&&) noexcept = default;
    // A copy of any other kind's records, of this kind.
    explicit UnknownLoadError(const GeneralFileError& other) : GeneralFileError(other) {}
    explicit UnknownLoadError(GeneralFileError&& other) noexcept : GeneralFileError(std::move(other)) {}
    ~UnknownLoadError() override;

    bool acceptsFileType(FileType file) const override;
};

// What an operation reports when it may load either a model or an image.
using AnyLoadError = std::variant<UnknownLoadError, ModelLoadError, ImageLoadError>;

// One record's three lines: "error:" and its text with the message in parentheses when there is
// one, then "file:" and "path:", each line but the last ending in a blank.
std::string formatLoadErrorEntry(const FileErrorInfo& entry);
// The first record's text, followed by "and N errors!" when there is not exactly one record;
// empty without records.
std::string formatLoadErrors(const GeneralFileError& error);
// The alternative held; a variant without value throws std::bad_variant_access.
std::string formatLoadErrors(const AnyLoadError& error);

} // namespace Vexalo::Morvex::Framework::Ex
