#pragma once
#include <optional>

#include <QDir>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Stt {

// The recogniser model families, told apart by the file names of an installed model folder.
enum class ModelType {
    Transducer = 0,
    Whisper = 1,
    Moonshine = 2,
    FireRedAsr = 3,
    Canary = 4,
    Paraformer = 5,
    SenseVoice = 6,
    NemoCtc = 7,
    ZipformerCtc = 8,
    Dolphin = 9,
    WenetCtc = 10,
    Tdnn = 11,
    Qwen3Asr = 12,
    Unknown = 13,
};

// The files of one model folder, each a canonical path; only the members of the kind are set.
struct ModelFiles
{
    ModelType kind = ModelType::Unknown;
    QString tokens;
    QString encoder;
    QString decoder;
    QString joiner;
    QString preprocessor;
    QString uncachedDecoder;
    QString cachedDecoder;
    QString mergedDecoder;
    QString convFrontend;
    // A folder, not a file.
    QString tokenizer;
    QString model;
};

// The kind and files of a model folder; absent when the folder holds no complete model. Only
// listings and existence are looked at: no model file is opened.
std::optional<ModelFiles> resolveModelFiles(const QString& folder);
// The folder's file matching the first pattern that matches anything (wildcards, any letter
// case), preferring the first name in name order holding "int8"; empty when none matches.
QString findModelFile(const QDir& folder, const QStringList& patterns);
QString findModelFile(const QDir& folder, const QString& pattern);
// The file's canonical path when it exists, else its absolute path.
QString canonicalModelPath(const QString& path);
// The kind's name for the log; "Unknown" for a value outside the kinds.
QString modelTypeDisplayName(ModelType kind);
// The kind's model-type text for the recogniser library; never null, empty for kinds the
// library tells apart by itself.
const char* modelTypeLibraryName(ModelType kind);

} // namespace Vexalo::Orvena::Stt
