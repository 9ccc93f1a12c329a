#include "online/stt/SpeechLibrary.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace Vexalo::Orvena::Stt::Library {

namespace {

QString& configuredFolder()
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

const Api* load()
{
    const QString folder = libraryFolder();
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + QLatin1String(kLibraryFile);
    // Only an absolute path: a bare name would be looked up on the loader's search path.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute() || !QFileInfo::exists(path)) {
        qWarning() << "[stt] 音声認識ライブラリが見つかりません:" << path;
        return nullptr;
    }
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning() << "[stt] 音声認識ライブラリを読み込めません:" << path << QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    static Api found;
    const bool complete = resolve(module, "SherpaOnnxCreateOfflineRecognizer", found.createRecognizer) &&
                          resolve(module, "SherpaOnnxDestroyOfflineRecognizer", found.destroyRecognizer) &&
                          resolve(module, "SherpaOnnxCreateOfflineStream", found.createStream) &&
                          resolve(module, "SherpaOnnxDestroyOfflineStream", found.destroyStream) &&
                          resolve(module, "SherpaOnnxOfflineStreamSetOption", found.setStreamOption) &&
                          resolve(module, "SherpaOnnxAcceptWaveformOffline", found.acceptWaveform) &&
                          resolve(module, "SherpaOnnxDecodeOfflineStream", found.decodeStream) &&
                          resolve(module, "SherpaOnnxGetOfflineStreamResult", found.streamResult) &&
                          resolve(module, "SherpaOnnxDestroyOfflineRecognizerResult", found.destroyResult);
    if (!complete) {
        qWarning() << "[stt] 音声認識ライブラリに必要な関数がありません:" << path;
        dlclose(module);
        return nullptr;
    }
    return &found;
}

} // namespace

const Api* api()
{
    // Loaded once; the module stays for the life of the program, as its handles may.
    static const Api* loaded = load();
    return loaded;
}

QString libraryFolder()
{
    const QString& folder = configuredFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setLibraryFolder(const QString& folder)
{
    configuredFolder() = folder;
}

} // namespace Vexalo::Orvena::Stt::Library
