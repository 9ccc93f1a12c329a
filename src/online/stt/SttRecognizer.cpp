#include "online/stt/SttRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QDebug>
#include <QDir>

#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttModelFiles.h"

namespace Vexalo::Orvena::Stt {

namespace {

constexpr std::int32_t kSampleRate = 16000;
constexpr std::size_t kQuietWindow = 1600;
constexpr float kQuietPeak = 0.03f;
// Silence after the utterance lets the decoder finish its last word.
constexpr std::size_t kTailSilence = 4800;

const int registered = [] {
    qRegisterMetaType<Error>();
    qRegisterMetaType<std::vector<float>>("std::vector<float>");
    return 0;
}();

// Scoped owners of the per-utterance handles, so every path out of a decode frees them.
struct StreamDeleter
{
    const Library::Api* api;
    void operator()(Library::Stream* stream) const { api->destroyStream(stream); }
};
struct ResultDeleter
{
    const Library::Api* api;
    void operator()(const Library::RecognizerResult* result) const { api->destroyResult(result); }
};

void trimTrailingQuiet(std::vector<float>& samples)
{
    while (samples.size() > kQuietWindow) {
        const auto tail = samples.end() - std::ptrdiff_t(kQuietWindow);
        float peak = 0.0f;
        for (auto it = tail; it != samples.end(); ++it)
            peak = std::max(peak, std::abs(*it));
        if (peak >= kQuietPeak)
            break;
        samples.erase(tail, samples.end());
    }
}

} // namespace

struct SttRecognizer::Private
{
    QString language = QStringLiteral("auto");
    std::int32_t threads = 2;
    Library::Recognizer* recognizer = nullptr;
    ModelType kind = ModelType::Unknown;

    // Owned storage of every text the configuration points into.
    QByteArray tokens, encoder, decoder, joiner, preprocessor, uncachedDecoder, cachedDecoder, mergedDecoder,
        convFrontend, tokenizer, model, languageText, modelType, provider, decodingMethod, task, targetLanguage;

    void destroyRecognizer()
    {
        if (recognizer)
            Library::api()->destroyRecognizer(recognizer);
        recognizer = nullptr;
    }

    Library::Recognizer* buildRecognizer(const ModelFiles& files);
};

Library::Recognizer* SttRecognizer::Private::buildRecognizer(const ModelFiles& files)
{
    const Library::Api* api = Library::api();
    if (!api)
        return nullptr;
    Library::RecognizerConfig config;
    std::memset(&config, 0, sizeof config);
    auto text = [](QByteArray& storage, const QString& value) {
        storage = value.toUtf8();
        return storage.constData();
    };
    config.features.sampleRate = kSampleRate;
    config.features.featureDim = 80;
    config.decodingMethod = text(decodingMethod, QStringLiteral("greedy_search"));
    config.maxActivePaths = 4;
    Library::ModelConfig& m = config.model;
    m.tokens = text(tokens, files.tokens);
    m.numThreads = threads;
    m.debug = 0;
    m.provider = text(provider, QStringLiteral("cpu"));
    m.modelType = text(modelType, QString::fromLatin1(modelTypeLibraryName(files.kind)));

    switch (files.kind) {
    case ModelType::Transducer:
        m.transducer = {text(encoder, files.encoder), text(decoder, files.decoder), text(joiner, files.joiner)};
        break;
    case ModelType::Whisper:
        m.whisper.encoder = text(encoder, files.encoder);
        m.whisper.decoder = text(decoder, files.decoder);
        m.whisper.language = text(languageText, language == QLatin1String("auto") ? QString() : language);
        m.whisper.task = text(task, QStringLiteral("transcribe"));
        break;
    case ModelType::Moonshine:
        m.moonshine.encoder = text(encoder, files.encoder);
        if (files.mergedDecoder.isEmpty()) {
            m.moonshine.preprocessor = text(preprocessor, files.preprocessor);
            m.moonshine.uncachedDecoder = text(uncachedDecoder, files.uncachedDecoder);
            m.moonshine.cachedDecoder = text(cachedDecoder, files.cachedDecoder);
        } else {
            m.moonshine.mergedDecoder = text(mergedDecoder, files.mergedDecoder);
        }
        break;
    case ModelType::FireRedAsr:
        m.fireRedAsr = {text(encoder, files.encoder), text(decoder, files.decoder)};
        break;
    case ModelType::Canary:
        m.canary.encoder = text(encoder, files.encoder);
        m.canary.decoder = text(decoder, files.decoder);
        m.canary.sourceLanguage = text(languageText, QStringLiteral("en"));
        m.canary.targetLanguage = text(targetLanguage, QStringLiteral("en"));
        m.canary.punctuationAndCasing = 1;
        break;
    case ModelType::Paraformer:
    case ModelType::Unknown:
        m.paraformer.model = text(model, files.model);
        break;
    case ModelType::SenseVoice:
        m.senseVoice.model = text(model, files.model);
        m.senseVoice.language = text(languageText, language);
        m.senseVoice.useItn = 1;
        break;
    case ModelType::NemoCtc:
        m.nemoCtc.model = text(model, files.model);
        break;
    case ModelType::ZipformerCtc:
        m.zipformerCtc.model = text(model, files.model);
        break;
    case ModelType::Dolphin:
        m.dolphin.model = text(model, files.model);
        break;
    case ModelType::WenetCtc:
        m.wenetCtc.model = text(model, files.model);
        break;
    case ModelType::Tdnn:
        m.tdnn.model = text(model, files.model);
        break;
    case ModelType::Qwen3Asr:
        m.qwen3Asr.convFrontend = text(convFrontend, files.convFrontend);
        m.qwen3Asr.encoder = text(encoder, files.encoder);
        m.qwen3Asr.decoder = text(decoder, files.decoder);
        m.qwen3Asr.tokenizer = text(tokenizer, files.tokenizer);
        m.qwen3Asr.maxTotalLength = 512;
        m.qwen3Asr.maxNewTokens = 128;
        m.qwen3Asr.temperature = 1.0e-6f;
        m.qwen3Asr.topP = 0.8f;
        m.qwen3Asr.seed = 42;
        m.tokens = text(tokens, QString());
        break;
    }
    return api->createRecognizer(&config);
}

SttRecognizer::SttRecognizer(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Private>())
{}

SttRecognizer::~SttRecognizer()
{
    d->destroyRecognizer();
}

bool SttRecognizer::isAvailable()
{
    return true;
}

bool SttRecognizer::initialize(QString modelDir)
{
    d->destroyRecognizer();
    Error result = NoError;
    if (!QDir(modelDir).exists()) {
        qWarning() << "[stt] モデルディレクトリが見つかりません:" << modelDir;
        result = ModelDirNotFound;
    } else if (const std::optional<ModelFiles> files = resolveModelFiles(modelDir); !files) {
        qWarning() << "[stt] モデルファイルの解決に失敗しました（encoder/decoder/tokens の配置を確認）:" << modelDir;
        result = ModelFilesNotFound;
    } else {
        qInfo() << "[stt] モデルタイプ:" << modelTypeDisplayName(files->kind);
        d->kind = files->kind;
        d->recognizer = d->buildRecognizer(*files);
        if (d->recognizer) {
            qInfo() << "[stt] 初期化完了:" << modelDir;
        } else {
            qWarning() << "[stt] sherpa-onnx オフライン認識器の作成に失敗しました";
            result = RecognizerCreateFailed;
        }
    }
    if (result != NoError)
        emit errorOccurred(result);
    emit initialized(result == NoError);
    return result == NoError;
}

void SttRecognizer::setLanguage(QString language)
{
    d->language = language.isEmpty() ? QStringLiteral("auto") : language;
}

void SttRecognizer::process(std::vector<float> samples)
{
    if (!d->recognizer || samples.empty())
        return;
    const Library::Api* api = Library::api();
    if (d->kind == ModelType::Whisper)
        trimTrailingQuiet(samples);
    const std::unique_ptr<Library::Stream, StreamDeleter> stream(api->createStream(d->recognizer), StreamDeleter{api});
    if (!stream)
        return;
    if (d->kind == ModelType::Qwen3Asr && d->language != QLatin1String("auto")) {
        const QByteArray language = d->language.toUtf8();
        api->setStreamOption(stream.get(), "language", language.constData());
    }
    samples.resize(samples.size() + kTailSilence, 0.0f);
    api->acceptWaveform(stream.get(), kSampleRate, samples.data(), std::int32_t(samples.size()));
    api->decodeStream(d->recognizer, stream.get());
    const std::unique_ptr<const Library::RecognizerResult, ResultDeleter> result(api->streamResult(stream.get()),
                                                                                 ResultDeleter{api});
    if (!result || !result->text)
        return;
    const QString text = QString::fromUtf8(result->text).trimmed();
    if (!text.isEmpty())
        emit textRecognized(text);
}

void SttRecognizer::release()
{
    d->destroyRecognizer();
    qInfo() << "[stt] モデルを解放しました";
}

} // namespace Vexalo::Orvena::Stt
