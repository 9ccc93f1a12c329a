#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "online/stt/SttModelFiles.h"

namespace {

using namespace Vexalo::Orvena;
using Stt::ModelType;

// A model folder named `name` inside a scratch folder, holding empty files (paths may name
// subfolders).
QString makeFolder(const QTemporaryDir& root, const QString& name, const QStringList& files)
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    for (const QString& file : files) {
        const QString path = folder + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    return folder;
}

QString fileName(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

struct Case
{
    const char* folder;
    QStringList files;
    std::optional<ModelType> kind;
    // The file names the result names: role=name, separated by spaces.
    const char* expected;
};

QString describe(const Stt::ModelFiles& files)
{
    QStringList parts;
    auto add = [&](const char* role, const QString& path) {
        if (!path.isEmpty())
            parts << QLatin1String(role) + QLatin1Char('=') + fileName(path);
    };
    add("tokens", files.tokens);
    add("encoder", files.encoder);
    add("decoder", files.decoder);
    add("joiner", files.joiner);
    add("pre", files.preprocessor);
    add("uncached", files.uncachedDecoder);
    add("cached", files.cachedDecoder);
    add("merged", files.mergedDecoder);
    add("front", files.convFrontend);
    add("tokenizer", files.tokenizer);
    add("model", files.model);
    return parts.join(QLatin1Char(' '));
}

TEST(SttModelFiles, FoldersResolveToTheirKindAndFiles)
{
    const QStringList transducer{"encoder.onnx", "encoder.int8.onnx", "decoder.onnx", "decoder.int8.onnx",
                                 "joiner.onnx"};
    const QStringList qwen{"conv_frontend.onnx", "encoder.int8.onnx", "decoder.int8.onnx"};
    const std::vector<Case> cases{
        {"zipformer-en", transducer + QStringList{"tokens.txt"}, ModelType::Transducer,
         "tokens=tokens.txt encoder=encoder.int8.onnx decoder=decoder.int8.onnx joiner=joiner.onnx"},
        // The joiner decides: no tokens is no model, and the single-file rule is not tried.
        {"zipformer-en", transducer + QStringList{"model.onnx"}, std::nullopt, ""},
        {"whatever",
         {"tiny-encoder.onnx", "tiny-decoder.onnx", "tiny-tokens.txt", "base-tokens.txt"},
         ModelType::Whisper,
         "tokens=base-tokens.txt encoder=tiny-encoder.onnx decoder=tiny-decoder.onnx"},
        {"my-fire-red-asr",
         {"encoder.onnx", "decoder.onnx", "tokens.txt"},
         ModelType::FireRedAsr,
         "tokens=tokens.txt encoder=encoder.onnx decoder=decoder.onnx"},
        {"FireRed_v2",
         {"encoder.onnx", "decoder.onnx", "tokens.txt"},
         ModelType::FireRedAsr,
         "tokens=tokens.txt encoder=encoder.onnx decoder=decoder.onnx"},
        {"nemo-canary-180m",
         {"encoder.int8.onnx", "decoder.int8.onnx", "tokens.txt"},
         ModelType::Canary,
         "tokens=tokens.txt encoder=encoder.int8.onnx decoder=decoder.int8.onnx"},
        // An encoder and decoder pair decides, even when neither keyword names it.
        {"plain", {"encoder.onnx", "decoder.onnx", "tokens.txt", "model.onnx"}, std::nullopt, ""},
        {"moonshine-tiny",
         {"preprocess.onnx", "encode.int8.onnx", "uncached_decode.int8.onnx", "tokens.txt"},
         std::nullopt,
         ""},
        {"moonshine-tiny",
         {"preprocess.onnx", "encoder.int8.onnx", "uncached_decoder.int8.onnx", "cached_decoder.int8.onnx",
          "tokens.txt"},
         ModelType::Moonshine,
         "tokens=tokens.txt encoder=encoder.int8.onnx pre=preprocess.onnx uncached=uncached_decoder.int8.onnx "
         "cached=cached_decoder.int8.onnx"},
        {"moonshine-v2",
         {"encoder_model.ort", "decoder_model_merged.ort", "tokens.txt"},
         ModelType::Moonshine,
         "tokens=tokens.txt encoder=encoder_model.ort merged=decoder_model_merged.ort"},
        // A preprocessor beside a whole Whisper layout: the split rule decides, incomplete.
        {"whisper", {"preprocess.onnx", "tiny-encoder.onnx", "tiny-decoder.onnx", "tiny-tokens.txt"}, std::nullopt, ""},
        {"sherpa-onnx-qwen3-asr-0.6B-int8-2026-03-25", qwen + QStringList{"tokenizer/vocab.json", "vocab.json"},
         ModelType::Qwen3Asr,
         "encoder=encoder.int8.onnx decoder=decoder.int8.onnx front=conv_frontend.onnx tokenizer=tokenizer"},
        {"qwen3", qwen + QStringList{"vocab.json"}, ModelType::Qwen3Asr,
         "encoder=encoder.int8.onnx decoder=decoder.int8.onnx front=conv_frontend.onnx tokenizer=qwen3"},
        // Without its vocabulary the front end does not decide; the pair rule then finds no tokens.
        {"qwen3", qwen, std::nullopt, ""},
        {"sense-voice-2024",
         {"model.onnx", "model.int8.onnx", "tokens.txt"},
         ModelType::SenseVoice,
         "tokens=tokens.txt model=model.int8.onnx"},
        {"paraformer-zh", {"model.onnx", "tokens.txt"}, ModelType::Paraformer, "tokens=tokens.txt model=model.onnx"},
        {"nemo-ctc", {"model.onnx", "tokens.txt"}, ModelType::NemoCtc, "tokens=tokens.txt model=model.onnx"},
        {"zipformer-ctc", {"model.onnx", "tokens.txt"}, ModelType::ZipformerCtc, "tokens=tokens.txt model=model.onnx"},
        {"dolphin-base", {"model.onnx", "tokens.txt"}, ModelType::Dolphin, "tokens=tokens.txt model=model.onnx"},
        {"wenetspeech", {"model.onnx", "tokens.txt"}, ModelType::WenetCtc, "tokens=tokens.txt model=model.onnx"},
        {"yesno-tdnn",
         {"model-epoch-14.onnx", "tokens.txt"},
         ModelType::Tdnn,
         "tokens=tokens.txt model=model-epoch-14.onnx"},
        {"something", {"model.onnx", "tokens.txt"}, ModelType::Unknown, "tokens=tokens.txt model=model.onnx"},
        {"something", {"model.onnx"}, std::nullopt, ""},
        // The single-file choice is the last int8 network after the first, by lower-cased name.
        {"pick",
         {"a.onnx", "b.int8.onnx", "c.int8.onnx", "tokens.txt"},
         ModelType::Unknown,
         "tokens=tokens.txt model=c.int8.onnx"},
        {"pick-case",
         {"a.onnx", "Model.INT8.onnx", "tokens.txt"},
         ModelType::Unknown,
         "tokens=tokens.txt model=Model.INT8.onnx"},
        {"caps-canary",
         {"Encoder.ONNX", "Decoder.ONNX", "tokens.txt"},
         ModelType::Canary,
         "tokens=tokens.txt encoder=Encoder.ONNX decoder=Decoder.ONNX"},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QString folder = makeFolder(root, QString::fromLatin1(c.folder), c.files);
        const std::optional<Stt::ModelFiles> files = Stt::resolveModelFiles(folder);
        SCOPED_TRACE(std::string(c.folder) + ": " + c.files.join(QLatin1Char(' ')).toStdString());
        ASSERT_EQ(files.has_value(), c.kind.has_value());
        if (!files)
            continue;
        EXPECT_EQ(files->kind, *c.kind);
        EXPECT_EQ(describe(*files), QString::fromLatin1(c.expected));
        // Every path is canonical, inside the folder.
        for (const QString& path : {files->tokens, files->encoder, files->model, files->tokenizer}) {
            if (!path.isEmpty()) {
                EXPECT_TRUE(path.startsWith(QFileInfo(folder).canonicalFilePath())) << path.toStdString();
            }
        }
    }
}

TEST(SttModelFiles, AbsentForNoFolder)
{
    EXPECT_FALSE(Stt::resolveModelFiles(QString()));
    EXPECT_FALSE(Stt::resolveModelFiles(QStringLiteral("/nonexistent/model")));
}

TEST(SttModelFiles, FindingPrefersTheFirstInt8AndTheEarlierPattern)
{
    QTemporaryDir root;
    const QDir folder(makeFolder(
        root, "f", {"a.onnx", "b.int8.onnx", "c.int8.onnx", "Model.INT8.ort", "a.ort", ".hidden.int8.onnx"}));
    EXPECT_EQ(fileName(Stt::findModelFile(folder, "*.onnx")), "b.int8.onnx");
    EXPECT_EQ(fileName(Stt::findModelFile(folder, QStringList{"*.ort", "*.onnx"})), "a.ort");
    EXPECT_EQ(fileName(Stt::findModelFile(folder, QStringList{"none*", "a.*"})), "a.onnx");
    EXPECT_EQ(Stt::findModelFile(folder, "none*"), QString());
}

TEST(SttModelFiles, CanonicalPathsResolveLinks)
{
    QTemporaryDir root;
    const QString folder = makeFolder(root, "real", {"model.onnx"});
    QFile::link(folder + "/model.onnx", root.filePath("link.onnx"));
    EXPECT_EQ(Stt::canonicalModelPath(root.filePath("link.onnx")),
              QFileInfo(folder + "/model.onnx").canonicalFilePath());
    EXPECT_EQ(Stt::canonicalModelPath(QStringLiteral("relative/missing.onnx")),
              QDir::current().absoluteFilePath(QStringLiteral("relative/missing.onnx")));
}

TEST(SttModelFiles, KindTexts)
{
    EXPECT_EQ(Stt::modelTypeDisplayName(ModelType::FireRedAsr), "FireRedASR");
    EXPECT_EQ(Stt::modelTypeDisplayName(ModelType::Qwen3Asr), "Qwen3-ASR");
    EXPECT_EQ(Stt::modelTypeDisplayName(static_cast<ModelType>(42)), "Unknown");
    EXPECT_STREQ(Stt::modelTypeLibraryName(ModelType::SenseVoice), "sense_voice");
    EXPECT_STREQ(Stt::modelTypeLibraryName(ModelType::Tdnn), "tdnn");
    EXPECT_STREQ(Stt::modelTypeLibraryName(ModelType::Qwen3Asr), "");
    EXPECT_STREQ(Stt::modelTypeLibraryName(static_cast<ModelType>(-1)), "");
}

} // namespace
