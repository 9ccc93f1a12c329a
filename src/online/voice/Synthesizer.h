#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "online/voice/AudioQuery.h"
#include "online/voice/TtsResult.h"
#include "online/voice/VoiceStyle.h"
#include "online/voice/VoicevoxError.h"

namespace Vexalo::Orvena::Voicevox {

// Japanese speech from the text-to-speech engine library: a WAV file (requestTts) or the audio
// query (requestTtv) of a text, each made by a task on the global thread pool and answered by a
// signal on this object's thread under the caller's request id. One engine call runs at a time.
class Synthesizer : public QObject
{
    Q_OBJECT
public:
    explicit Synthesizer(QObject* parent = nullptr);
    // Waits for the tasks still running: they use the engine.
    ~Synthesizer() override;

    static bool isAvailable();
    // The folder the engine library is loaded from, by absolute path: the program's own unless
    // set. Read by the first initialize of the process.
    static QString libraryFolder();
    static void setLibraryFolder(const QString& folder);

    // Opens the engine on a voice data folder ("dict/open_jtalk_dic_utf_8-1.11", "models/vvms").
    bool initialize(const QString& dataDir);
    bool isInitialized() const;
    void requestTts(const QString& text, quint32 styleId, double speedScale, qulonglong requestId);
    void requestTtv(const QString& text, quint32 styleId, double speedScale, qulonglong requestId);
    // Loads the style's voice model ahead of its first request.
    void setActiveStyle(quint32 styleId);
    const QList<VoiceStyle>& voiceStyles() const;
    static QStringList requiredVvmFiles();

signals:
    void ttsFinished(const Vexalo::Orvena::Voicevox::TtsResult& result, qulonglong requestId);
    void ttvFinished(const Vexalo::Orvena::Voicevox::AudioQuery& audioQuery, qulonglong requestId);
    void ttsErrorOccurred(Vexalo::Orvena::Voicevox::VoicevoxError error, qulonglong requestId);
    void ttvErrorOccurred(Vexalo::Orvena::Voicevox::VoicevoxError error, qulonglong requestId);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Voicevox
