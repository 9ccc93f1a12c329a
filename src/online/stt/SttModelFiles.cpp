#include "online/stt/SttModelFiles.h"

#include <array>

#include <QFileInfo>

namespace Vexalo::Orvena::Stt {

namespace {

struct KindNames
{
    const char* display;
    const char* library;
};

constexpr std::array<KindNames, 14> kKindNames{{
    {"Transducer", "transducer"},
    {"Whisper", "whisper"},
    {"Moonshine", "moonshine"},
    {"FireRedASR", "fire-red-asr"},
    {"Canary", "canary"},
    {"Paraformer", "paraformer"},
    {"SenseVoice", "sense_voice"},
    {"NemoCTC", "nemo_ctc"},
    {"ZipformerCTC", "zipformer_ctc"},
    {"Dolphin", "dolphin"},
    {"WenetCTC", "wenet_ctc"},
    {"TDNN", "tdnn"},
    {"Qwen3-ASR", ""},
    {"Unknown", ""},
}};

QStringList listFiles(const QDir& folder, const QString& pattern)
{
    return folder.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// A network in either of the runtime's two file forms, the ".onnx" one first.
QString findNetwork(const QDir& folder, const QString& stem)
{
    return findModelFile(folder, {stem + QLatin1String(".onnx"), stem + QLatin1String(".ort")});
}

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

ModelType singleFileKind(const QString& name)
{
    if (name.contains(QLatin1String("paraformer")))
        return ModelType::Paraformer;
    if (containsAny(name, {"sense-voice", "sensevoice", "sense_voice"}))
        return ModelType::SenseVoice;
    if (name.contains(QLatin1String("nemo")))
        return ModelType::NemoCtc;
    if (name.contains(QLatin1String("zipformer")))
        return ModelType::ZipformerCtc;
    if (name.contains(QLatin1String("dolphin")))
        return ModelType::Dolphin;
    if (name.contains(QLatin1String("wenet")))
        return ModelType::WenetCtc;
    if (name.contains(QLatin1String("tdnn")))
        return ModelType::Tdnn;
    return ModelType::Unknown;
}

} // namespace

QString findModelFile(const QDir& folder, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        const QStringList names = listFiles(folder, pattern);
        if (names.isEmpty())
            continue;
        for (const QString& name : names)
            if (name.contains(QLatin1String("int8")))
                return folder.filePath(name);
        return folder.filePath(names.first());
    }
    return {};
}

QString findModelFile(const QDir& folder, const QString& pattern)
{
    return findModelFile(folder, QStringList{pattern});
}

QString canonicalModelPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return info.absoluteFilePath();
}

QString modelTypeDisplayName(ModelType kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return QString::fromLatin1(index < kKindNames.size() ? kKindNames[index].display : "Unknown");
}

const char* modelTypeLibraryName(ModelType kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindNames.size() ? kKindNames[index].library : "";
}

std::optional<ModelFiles> resolveModelFiles(const QString& folderPath)
{
    if (folderPath.isEmpty() || !QFileInfo(folderPath).isDir())
        return std::nullopt;
    const QDir folder(folderPath);
    const QString name = QFileInfo(QDir::cleanPath(folderPath)).fileName().toLower();
    const QString tokensPath = folder.filePath(QStringLiteral("tokens.txt"));
    const bool hasTokens = QFileInfo(tokensPath).isFile();
    auto result = [&](ModelType kind) {
        ModelFiles files;
        files.kind = kind;
        if (kind != ModelType::Qwen3Asr)
            files.tokens = canonicalModelPath(tokensPath);
        return files;
    };

    // Split Moonshine: a preprocessor decides, complete or not.
    if (const QString preprocessor = findNetwork(folder, QStringLiteral("preprocess*")); !preprocessor.isEmpty()) {
        const QString encoder = findNetwork(folder, QStringLiteral("*encoder*"));
        const QString uncached = findNetwork(folder, QStringLiteral("*uncached_decoder*"));
        const QString cached = findNetwork(folder, QStringLiteral("*cached_decoder*"));
        if (encoder.isEmpty() || uncached.isEmpty() || cached.isEmpty() || !hasTokens)
            return std::nullopt;
        ModelFiles files = result(ModelType::Moonshine);
        files.preprocessor = canonicalModelPath(preprocessor);
        files.encoder = canonicalModelPath(encoder);
        files.uncachedDecoder = canonicalModelPath(uncached);
        files.cachedDecoder = canonicalModelPath(cached);
        return files;
    }

    // Merged Moonshine.
    {
        const QString encoder = findNetwork(folder, QStringLiteral("*encoder*"));
        const QString merged = findNetwork(folder, QStringLiteral("*decoder*merged*"));
        if (!encoder.isEmpty() && !merged.isEmpty() && hasTokens) {
            ModelFiles files = result(ModelType::Moonshine);
            files.encoder = canonicalModelPath(encoder);
            files.mergedDecoder = canonicalModelPath(merged);
            return files;
        }
    }

    // Qwen3-ASR: a front end, with the tokenizer in its subfolder or in the folder.
    if (const QString front = findNetwork(folder, QStringLiteral("conv_frontend*")); !front.isEmpty()) {
        const QString encoder = findNetwork(folder, QStringLiteral("*encoder*"));
        const QString decoder = findNetwork(folder, QStringLiteral("*decoder*"));
        QString tokenizer;
        if (QFileInfo(folder.filePath(QStringLiteral("tokenizer/vocab.json"))).isFile())
            tokenizer = folder.filePath(QStringLiteral("tokenizer"));
        else if (QFileInfo(folder.filePath(QStringLiteral("vocab.json"))).isFile())
            tokenizer = folder.absolutePath();
        if (!encoder.isEmpty() && !decoder.isEmpty() && !tokenizer.isEmpty()) {
            ModelFiles files = result(ModelType::Qwen3Asr);
            files.convFrontend = canonicalModelPath(front);
            files.encoder = canonicalModelPath(encoder);
            files.decoder = canonicalModelPath(decoder);
            files.tokenizer = canonicalModelPath(tokenizer);
            return files;
        }
    }

    // Transducer: a joiner decides.
    if (const QString joiner = findModelFile(folder, QStringLiteral("joiner*.onnx")); !joiner.isEmpty()) {
        const QString encoder = findModelFile(folder, QStringLiteral("*encoder*.onnx"));
        const QString decoder = findModelFile(folder, QStringLiteral("*decoder*.onnx"));
        if (encoder.isEmpty() || decoder.isEmpty() || !hasTokens)
            return std::nullopt;
        ModelFiles files = result(ModelType::Transducer);
        files.encoder = canonicalModelPath(encoder);
        files.decoder = canonicalModelPath(decoder);
        files.joiner = canonicalModelPath(joiner);
        return files;
    }

    // An encoder and decoder pair decides.
    {
        const QString encoder = findModelFile(folder, QStringLiteral("*encoder*.onnx"));
        const QString decoder = findModelFile(folder, QStringLiteral("*decoder*.onnx"));
        if (!encoder.isEmpty() && !decoder.isEmpty()) {
            const QStringList whisperTokens = listFiles(folder, QStringLiteral("*-tokens.txt"));
            ModelFiles files;
            if (!whisperTokens.isEmpty()) {
                files.kind = ModelType::Whisper;
                files.tokens = canonicalModelPath(folder.filePath(whisperTokens.first()));
            } else if (!hasTokens) {
                return std::nullopt;
            } else if (containsAny(name, {"fire-red", "firered", "fire_red"})) {
                files = result(ModelType::FireRedAsr);
            } else if (name.contains(QLatin1String("canary"))) {
                files = result(ModelType::Canary);
            } else {
                return std::nullopt;
            }
            files.encoder = canonicalModelPath(encoder);
            files.decoder = canonicalModelPath(decoder);
            return files;
        }
    }

    // One network of its own, the last int8 form after the first winning.
    QString choice;
    for (const QString& file : listFiles(folder, QStringLiteral("*.onnx"))) {
        const QString lower = file.toLower();
        if (containsAny(lower, {"encoder", "decoder", "joiner", "preprocess"}))
            continue;
        if (choice.isEmpty() || lower.contains(QLatin1String("int8")))
            choice = file;
    }
    if (choice.isEmpty() || !hasTokens)
        return std::nullopt;
    ModelFiles files = result(singleFileKind(name));
    files.model = canonicalModelPath(folder.filePath(choice));
    return files;
}

} // namespace Vexalo::Orvena::Stt
