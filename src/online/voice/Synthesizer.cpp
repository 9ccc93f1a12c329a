#include "online/voice/Synthesizer.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "voicevox/api/voicevox_core.h"

namespace Vexalo::Orvena::Voicevox {

namespace {

constexpr const char* kLibraryFile = "libvoicevox_core.so";

// The engine's entry points, resolved once per process from the library in the program's
// folder; the library stays loaded until the process ends.
struct EngineApi
{
    decltype(&voicevox_get_version) getVersion = nullptr;
    decltype(&voicevox_make_default_load_onnxruntime_options) defaultLoadOptions = nullptr;
    decltype(&voicevox_onnxruntime_load_once) loadRuntime = nullptr;
    decltype(&voicevox_open_jtalk_rc_new) openDictionary = nullptr;
    decltype(&voicevox_open_jtalk_rc_delete) deleteDictionary = nullptr;
    decltype(&voicevox_make_default_initialize_options) defaultInitializeOptions = nullptr;
    decltype(&voicevox_synthesizer_new) newSynthesizer = nullptr;
    decltype(&voicevox_synthesizer_delete) deleteSynthesizer = nullptr;
    decltype(&voicevox_voice_model_file_open) openModel = nullptr;
    decltype(&voicevox_voice_model_file_delete) deleteModel = nullptr;
    decltype(&voicevox_synthesizer_load_voice_model) loadModel = nullptr;
    decltype(&voicevox_synthesizer_create_audio_query) createAudioQuery = nullptr;
    decltype(&voicevox_make_default_synthesis_options) defaultSynthesisOptions = nullptr;
    decltype(&voicevox_synthesizer_synthesis) synthesis = nullptr;
    decltype(&voicevox_json_free) freeJson = nullptr;
    decltype(&voicevox_wav_free) freeWav = nullptr;
    decltype(&voicevox_error_result_to_message) errorMessage = nullptr;
};

QString& configuredLibraryFolder()
{
    static QString folder;
    return folder;
}

template <typename Function>
bool resolve(void* module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

// Null when the library is missing or lacks an entry point (logged once per attempt).
const EngineApi* engineApi()
{
    static EngineApi api;
    static bool loaded = false;
    if (loaded)
        return &api;
    const QString folder = Synthesizer::libraryFolder();
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kLibraryFile);
    // Only an absolute path: a bare name would be looked up on the loader's search path.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute()) {
        qWarning() << "[voicevox] エンジンのライブラリが見つかりません:" << path;
        return nullptr;
    }
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning() << "[voicevox] エンジンのライブラリが見つかりません:" << path << QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    EngineApi found;
    const bool complete = resolve(module, "voicevox_get_version", found.getVersion) &&
                          resolve(module, "voicevox_make_default_load_onnxruntime_options", found.defaultLoadOptions) &&
                          resolve(module, "voicevox_onnxruntime_load_once", found.loadRuntime) &&
                          resolve(module, "voicevox_open_jtalk_rc_new", found.openDictionary) &&
                          resolve(module, "voicevox_open_jtalk_rc_delete", found.deleteDictionary) &&
                          resolve(module, "voicevox_make_default_initialize_options", found.defaultInitializeOptions) &&
                          resolve(module, "voicevox_synthesizer_new", found.newSynthesizer) &&
                          resolve(module, "voicevox_synthesizer_delete", found.deleteSynthesizer) &&
                          resolve(module, "voicevox_voice_model_file_open", found.openModel) &&
                          resolve(module, "voicevox_voice_model_file_delete", found.deleteModel) &&
                          resolve(module, "voicevox_synthesizer_load_voice_model", found.loadModel) &&
                          resolve(module, "voicevox_synthesizer_create_audio_query", found.createAudioQuery) &&
                          resolve(module, "voicevox_make_default_synthesis_options", found.defaultSynthesisOptions) &&
                          resolve(module, "voicevox_synthesizer_synthesis", found.synthesis) &&
                          resolve(module, "voicevox_json_free", found.freeJson) &&
                          resolve(module, "voicevox_wav_free", found.freeWav) &&
                          resolve(module, "voicevox_error_result_to_message", found.errorMessage);
    if (!complete) {
        qWarning() << "[voicevox] エンジンのライブラリに関数が足りません:" << path;
        dlclose(module);
        return nullptr;
    }
    api = found;
    loaded = true;
    return &api;
}

} // namespace

struct Synthesizer::Impl
{
    QPointer<Synthesizer> q;
    bool initialized = false;
    QMutex engineMutex;
    QMutex tasksMutex;
    QList<QFuture<void>> pendingTasks;
    QString modelsDir;
    QSet<QString> loadedModels;
    QSet<QString> loadingModels;
    const VoicevoxOnnxruntime* onnxruntime = nullptr;
    OpenJtalkRc* openJtalk = nullptr;
    VoicevoxSynthesizer* engine = nullptr;
    const EngineApi* api = nullptr;

    ~Impl()
    {
        waitForPendingTasks();
        releaseEngine();
    }

    void logEngineError(const char* step, VoicevoxResultCode code) const
    {
        qWarning() << "[voicevox]" << step << ":" << QString::fromUtf8(api->errorMessage(code));
    }

    void releaseEngine()
    {
        if (engine) {
            api->deleteSynthesizer(engine);
            engine = nullptr;
        }
        if (openJtalk) {
            api->deleteDictionary(openJtalk);
            openJtalk = nullptr;
        }
        loadedModels.clear();
    }

    bool initialize(const QString& dataDir)
    {
        QMutexLocker lock(&engineMutex);
        if (initialized)
            return true;
        api = api ? api : engineApi();
        if (!api)
            return false;
        qDebug() << "[voicevox] VOICEVOX CORE バージョン:" << api->getVersion();
        const QString dictionary =
            QStringLiteral("%1/%2").arg(dataDir, QStringLiteral("dict/open_jtalk_dic_utf_8-1.11"));
        modelsDir = QStringLiteral("%1/%2").arg(dataDir, QStringLiteral("models/vvms"));
        if (!QDir(dictionary).exists()) {
            qWarning() << "[voicevox] OpenJTalk 辞書が見つかりません:" << dictionary;
            return false;
        }
        if (!QDir(modelsDir).exists()) {
            qWarning() << "[voicevox] 音声モデルディレクトリが見つかりません:" << modelsDir;
            return false;
        }
        if (VoicevoxResultCode code = api->loadRuntime(api->defaultLoadOptions(), &onnxruntime)) {
            logEngineError("ONNX Runtime のロードに失敗", code);
            releaseEngine();
            return false;
        }
        if (VoicevoxResultCode code = api->openDictionary(dictionary.toUtf8().constData(), &openJtalk)) {
            logEngineError("OpenJTalk 辞書のロードに失敗", code);
            releaseEngine();
            return false;
        }
        VoicevoxInitializeOptions options = api->defaultInitializeOptions();
        options.cpu_num_threads = 3;
        if (VoicevoxResultCode code = api->newSynthesizer(onnxruntime, openJtalk, options, &engine)) {
            logEngineError("Synthesizer の作成に失敗", code);
            releaseEngine();
            return false;
        }
        initialized = true;
        qDebug() << "[voicevox] 初期化完了";
        return true;
    }

    bool loadVoiceModel(const QString& vvm)
    {
        if (vvm.isEmpty() || vvm.contains(QLatin1Char('/')) || vvm.contains(QLatin1Char('\\'))) {
            qWarning() << "[voicevox] 不正な vvm ファイル名:" << vvm;
            return false;
        }
        QMutexLocker lock(&engineMutex);
        if (loadedModels.contains(vvm))
            return true;
        const QString path = QStringLiteral("%1/%2").arg(modelsDir, vvm);
        QElapsedTimer timer;
        timer.start();
        qInfo() << "[voicevox] 音声モデルをロード中:" << vvm;
        VoicevoxVoiceModelFile* model = nullptr;
        if (VoicevoxResultCode code = api->openModel(path.toUtf8().constData(), &model)) {
            logEngineError("音声モデルのオープンに失敗", code);
            return false;
        }
        const VoicevoxResultCode code = api->loadModel(engine, model);
        api->deleteModel(model);
        if (code) {
            logEngineError("音声モデルのロードに失敗", code);
            return false;
        }
        loadedModels.insert(vvm);
        qInfo() << "[voicevox] 音声モデルをロード完了:" << vvm << "(" << timer.elapsed() << "ms )";
        return true;
    }

    bool loadStyleModel(quint32 styleId)
    {
        if (loadVoiceModel(vvmFileForStyle(styleId)))
            return true;
        qWarning() << "[voicevox] 音声モデルのロードに失敗 styleId=" << styleId;
        return false;
    }

    std::optional<QString> createAudioQuery(const QString& text, quint32 styleId)
    {
        QMutexLocker lock(&engineMutex);
        char* json = nullptr;
        if (VoicevoxResultCode code = api->createAudioQuery(engine, text.toUtf8().constData(), styleId, &json)) {
            logEngineError("create_audio_query 失敗", code);
            return std::nullopt;
        }
        QString copy = QString::fromUtf8(json);
        api->freeJson(json);
        return copy;
    }

    std::optional<QByteArray> synthesize(const QString& json, quint32 styleId)
    {
        QMutexLocker lock(&engineMutex);
        uintptr_t length = 0;
        uint8_t* wav = nullptr;
        if (VoicevoxResultCode code = api->synthesis(engine, json.toUtf8().constData(), styleId,
                                                     api->defaultSynthesisOptions(), &length, &wav)) {
            logEngineError("synthesis 失敗", code);
            return std::nullopt;
        }
        QByteArray copy(reinterpret_cast<const char*>(wav), qsizetype(length));
        api->freeWav(wav);
        return copy;
    }

    // Emits on the synthesizer's thread, if it still exists. Always queued: a task that had not
    // started when the synthesizer was destroyed is run by the destructor's wait on that same
    // thread, and a direct emission from there would reach the owner in the middle of its
    // destruction; a queued one is dropped with the object.
    template <typename Emit>
    void post(Emit emitter)
    {
        if (Synthesizer* target = q.data())
            QMetaObject::invokeMethod(
                target, [target, emitter] { emitter(target); }, Qt::QueuedConnection);
    }

    void trackTask(QFuture<void> future)
    {
        QMutexLocker lock(&tasksMutex);
        pendingTasks.removeIf([](const QFuture<void>& task) { return task.isFinished(); });
        pendingTasks.append(std::move(future));
    }

    void waitForPendingTasks()
    {
        QList<QFuture<void>> tasks;
        {
            QMutexLocker lock(&tasksMutex);
            tasks.swap(pendingTasks);
        }
        for (QFuture<void>& task : tasks)
            task.waitForFinished();
    }

    void runTts(const QString& text, quint32 styleId, double speedScale, qulonglong requestId)
    {
        auto fail = [&](VoicevoxError error) {
            post([error, requestId](Synthesizer* s) { emit s->ttsErrorOccurred(error, requestId); });
        };
        if (!loadStyleModel(styleId))
            return fail(VoicevoxError::SynthesisFailed);
        QElapsedTimer timer;
        timer.start();
        qDebug() << "[voicevox][TTS] 合成開始 requestId=" << requestId << "text=" << text;
        const std::optional<QString> query = createAudioQuery(text, styleId);
        if (!query)
            return fail(VoicevoxError::AudioQueryFailed);
        const std::optional<QByteArray> wav = synthesize(applySpeedScale(*query, speedScale), styleId);
        if (!wav)
            return fail(VoicevoxError::SynthesisFailed);
        qDebug() << "[voicevox][TTS] 合成完了 requestId=" << requestId << "elapsed=" << timer.elapsed()
                 << "ms text=" << text;
        const TtsResult result{*wav, QStringLiteral("WAV"), QStringLiteral("PCM")};
        post([result, requestId](Synthesizer* s) { emit s->ttsFinished(result, requestId); });
    }

    void runTtv(const QString& text, quint32 styleId, double speedScale, qulonglong requestId)
    {
        auto fail = [&](VoicevoxError error) {
            post([error, requestId](Synthesizer* s) { emit s->ttvErrorOccurred(error, requestId); });
        };
        if (!loadStyleModel(styleId))
            return fail(VoicevoxError::SynthesisFailed);
        const std::optional<QString> json = createAudioQuery(text, styleId);
        if (!json)
            return fail(VoicevoxError::AudioQueryFailed);
        const std::optional<AudioQuery> query = parseAudioQuery(applySpeedScale(*json, speedScale));
        if (!query)
            return fail(VoicevoxError::AudioQueryParseFailed);
        post([query = *query, requestId](Synthesizer* s) { emit s->ttvFinished(query, requestId); });
    }
};

Synthesizer::Synthesizer(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->q = this;
    qRegisterMetaType<VoicevoxError>();
    qRegisterMetaType<TtsResult>();
    qRegisterMetaType<AudioQuery>();
}

Synthesizer::~Synthesizer() = default;

bool Synthesizer::isAvailable()
{
    return true;
}

QString Synthesizer::libraryFolder()
{
    const QString& folder = configuredLibraryFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void Synthesizer::setLibraryFolder(const QString& folder)
{
    configuredLibraryFolder() = folder;
}

bool Synthesizer::initialize(const QString& dataDir)
{
    return d->initialize(dataDir);
}

bool Synthesizer::isInitialized() const
{
    return d->initialized;
}

void Synthesizer::requestTts(const QString& text, quint32 styleId, double speedScale, qulonglong requestId)
{
    if (!d->initialized) {
        emit ttsErrorOccurred(VoicevoxError::NotInitialized, requestId);
        return;
    }
    Impl* impl = d.get();
    d->trackTask(QtConcurrent::run(QThreadPool::globalInstance(), [impl, text, styleId, speedScale, requestId] {
        impl->runTts(text, styleId, speedScale, requestId);
    }));
}

void Synthesizer::requestTtv(const QString& text, quint32 styleId, double speedScale, qulonglong requestId)
{
    if (!d->initialized) {
        emit ttvErrorOccurred(VoicevoxError::NotInitialized, requestId);
        return;
    }
    Impl* impl = d.get();
    d->trackTask(QtConcurrent::run(QThreadPool::globalInstance(), [impl, text, styleId, speedScale, requestId] {
        impl->runTtv(text, styleId, speedScale, requestId);
    }));
}

void Synthesizer::setActiveStyle(quint32 styleId)
{
    if (!d->initialized)
        return;
    const QString vvm = vvmFileForStyle(styleId);
    if (vvm.isEmpty())
        return;
    {
        QMutexLocker lock(&d->engineMutex);
        if (d->loadedModels.contains(vvm) || d->loadingModels.contains(vvm))
            return;
        d->loadingModels.insert(vvm);
    }
    Impl* impl = d.get();
    d->trackTask(QtConcurrent::run(QThreadPool::globalInstance(), [impl, vvm] {
        impl->loadVoiceModel(vvm);
        QMutexLocker lock(&impl->engineMutex);
        impl->loadingModels.remove(vvm);
    }));
}

const QList<VoiceStyle>& Synthesizer::voiceStyles() const
{
    return builtInVoiceStyles();
}

QStringList Synthesizer::requiredVvmFiles()
{
    return requiredVvmFileNames();
}

} // namespace Vexalo::Orvena::Voicevox
