#include "online/voice/VoiceOrchestrator.h"

#include <cmath>
#include <utility>

#include <QDebug>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QStandardPaths>

#include "online/voice/PhonemeTimeline.h"
#include "online/voice/Synthesizer.h"
#include "online/voice/VvmDownloader.h"
#include "tracking/audio/Speaker.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The longest segment spoken at once: a few sentences, so that a sentence without an end mark
// (or a runaway answer) neither holds the voice for minutes nor goes on long after a stop.
constexpr qsizetype kPieceLength = 200;
constexpr qsizetype kCutThreshold = 2 * kPieceLength;
constexpr qsizetype kSegmentLength = 1000;
constexpr qsizetype kQueueLimit = 64;
// Sounds synthesised or being synthesised ahead of the one that plays. A sound is large (a
// piece of 200 characters is about 25 s, 1.2 MB) and the speaker plays one at a time, so the
// pieces further back wait as text: a runaway answer would otherwise hold its whole queue as
// sound, well over a hundred megabytes. Synthesis runs many times faster than speech.
constexpr qsizetype kSynthesizedAhead = 4;

// Where a piece of at most kPieceLength is cut off the front of a long text: after the last
// sentence end, pause or space in its second half, else at the length.
qsizetype pieceEnd(const QString& text)
{
    if (text.size() <= kPieceLength)
        return text.size();
    static const QString pauses = QStringLiteral(",.!?\u3001\u3002\uff0c\uff0e\uff01\uff1f");
    for (qsizetype i = kPieceLength; i > kPieceLength / 2; --i) {
        const QChar c = text.at(i - 1);
        if (c.isSpace() || pauses.contains(c))
            return i;
    }
    // A surrogate pair stays whole.
    return text.at(kPieceLength - 1).isHighSurrogate() ? kPieceLength - 1 : kPieceLength;
}

struct SynthesisEntry
{
    quint64 requestId = 0;
    QString text;
    quint32 style = 0;
    double speedScale = 1.0;
    bool requested = false;
    std::optional<QByteArray> wav;
    std::optional<QList<PhonemeEvent>> timeline;

    bool complete() const { return wav && timeline; }
};

struct PlaybackItem
{
    QByteArray wav;
    QList<PhonemeEvent> timeline;
};

// Kept at the end of the segment they end.
bool endsKept(QChar c)
{
    switch (c.unicode()) {
    case 0x3002: // ideographic full stop
    case 0xff01: // fullwidth exclamation mark
    case 0xff0e: // fullwidth full stop
    case 0xff1f: // fullwidth question mark
    case u'!':
    case u'?':
        return true;
    default:
        return false;
    }
}

// Dropped from the segment they end.
bool endsDropped(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u':':
    case u';':
    case 0xff1a: // fullwidth colon
    case 0xff1b: // fullwidth semicolon
        return true;
    default:
        return false;
    }
}

} // namespace

struct VoiceOrchestrator::Impl
{
    VoiceOrchestrator* q = nullptr;
    Voicevox::Synthesizer* synthesizer = nullptr;
    Audio::Speaker* speaker = nullptr;
    bool initializationAttempted = false;
    std::optional<int> styleId;
    double speedScale = 1.0;
    QString outputDeviceId;
    QString pendingText;
    QList<SynthesisEntry> synthesisQueue;
    QList<PlaybackItem> playbackQueue;
    QList<PhonemeEvent> currentTimeline;
    quint64 nextRequestId = 1;
    bool speaking = false; // speechStarted was sent and speechFinished not yet
    bool queueFullReported = false;
    bool requesting = false;

    SynthesisEntry* entry(qulonglong requestId)
    {
        for (SynthesisEntry& candidate : synthesisQueue) {
            if (candidate.requestId == requestId)
                return &candidate;
        }
        return nullptr;
    }

    void queueSegment(const QString& segment)
    {
        if (!styleId) {
            pendingText.clear();
            return;
        }
        for (const QString& piece : splitLong(cleanSegment(segment))) {
            if (!queuePiece(piece))
                return;
        }
    }

    // False when the rest of the segment goes too.
    bool queuePiece(const QString& cleaned)
    {
        if (cleaned.isEmpty())
            return true;
        if (synthesisQueue.size() >= kQueueLimit) {
            // Said once until there is room again: a runaway answer would flood the log.
            if (!std::exchange(queueFullReported, true))
                qWarning().noquote() << "[voice] 合成待ちキューが上限に達したため読み上げを破棄しました";
            return false;
        }
        queueFullReported = false;
        if (!q->ensureInitialized()) {
            pendingText.clear();
            return false;
        }
        SynthesisEntry queued;
        queued.requestId = nextRequestId++;
        queued.text = cleaned;
        queued.style = quint32(*styleId);
        queued.speedScale = speedScale;
        synthesisQueue.append(queued);
        requestAhead();
        return true;
    }

    // Asks for the sounds of the first pieces, up to kSynthesizedAhead not yet played.
    void requestAhead()
    {
        // Both calls can answer before they return (an engine that is not open) and so reach
        // here again, draining the queue under the loop: the loop alone requests, and looks at
        // the queue afresh after each request.
        if (std::exchange(requesting, true))
            return;
        for (;;) {
            qsizetype ahead = playbackQueue.size();
            SynthesisEntry* next = nullptr;
            for (SynthesisEntry& candidate : synthesisQueue) {
                if (!candidate.requested) {
                    next = &candidate;
                    break;
                }
                ++ahead;
            }
            if (!next || ahead >= kSynthesizedAhead)
                break;
            next->requested = true;
            const quint64 id = next->requestId;
            const QString text = std::exchange(next->text, QString());
            const quint32 style = next->style;
            const double speed = next->speedScale;
            synthesizer->requestTtv(text, style, speed, id);
            if (entry(id))
                synthesizer->requestTts(text, style, speed, id);
        }
        requesting = false;
    }

    void drainReadyEntries()
    {
        while (!synthesisQueue.isEmpty()) {
            // Later sentences wait for the first, so the reply is heard in order.
            if (!synthesisQueue.first().complete())
                break;
            SynthesisEntry ready = synthesisQueue.takeFirst();
            if (ready.wav->isEmpty())
                continue;
            if (playbackQueue.size() < kQueueLimit) {
                playbackQueue.append({*ready.wav, *ready.timeline});
                playNext();
            } else {
                qWarning().noquote() << "[voice] 再生キューが上限に達したため音声を破棄しました";
            }
        }
        requestAhead();
    }

    void playNext()
    {
        while (!playbackQueue.isEmpty() && !speaker->isBusy()) {
            PlaybackItem next = playbackQueue.takeFirst();
            currentTimeline = next.timeline;
            applyOutputDevice();
            if (speaker->play(next.wav))
                break;
            qWarning().noquote() << "[voice] 再生に失敗しました。次の音声へ進みます";
        }
        requestAhead();
    }

    void applyOutputDevice()
    {
        QAudioDevice target;
        if (!outputDeviceId.isEmpty()) {
            for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
                if (QString::fromUtf8(device.id()) == outputDeviceId) {
                    target = device;
                    break;
                }
            }
        }
        if (speaker->device() != target)
            speaker->setDevice(target);
    }

    void onWav(const QByteArray& wav, qulonglong requestId)
    {
        if (SynthesisEntry* found = entry(requestId)) {
            found->wav = wav;
            drainReadyEntries();
        }
    }

    void onTimeline(const QList<PhonemeEvent>& timeline, qulonglong requestId)
    {
        if (SynthesisEntry* found = entry(requestId)) {
            found->timeline = timeline;
            drainReadyEntries();
        }
    }
};

VoiceOrchestrator::VoiceOrchestrator(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Voice Orchestrator"));
    qRegisterMetaType<QList<PhonemeEvent>>("QList<Vexalo::Orvena::Viza::PhonemeEvent>");
    qRegisterMetaType<Voicevox::VoiceStyle>("Vexalo::Orvena::Voicevox::VoiceStyle");
    auto* synthesizer = new Voicevox::Synthesizer(this);
    auto* speaker = new Audio::Speaker(this);
    speaker->setVolume(0.5);
    d = std::make_unique<Impl>();
    d->q = this;
    d->synthesizer = synthesizer;
    d->speaker = speaker;

    using Voicevox::Synthesizer;
    using Voicevox::VoicevoxError;
    connect(synthesizer, &Synthesizer::ttsFinished, this,
            [this](const Voicevox::TtsResult& result, qulonglong id) { d->onWav(result.wav, id); });
    connect(synthesizer, &Synthesizer::ttsErrorOccurred, this, [this](VoicevoxError error, qulonglong id) {
        if (!d->entry(id))
            return;
        qWarning().noquote() << "[voice] 音声合成に失敗しました error=" << int(error);
        d->onWav(QByteArray(), id);
    });
    connect(synthesizer, &Synthesizer::ttvFinished, this, [this](const Voicevox::AudioQuery& query, qulonglong id) {
        d->onTimeline(buildPhonemeTimeline(query), id);
    });
    connect(synthesizer, &Synthesizer::ttvErrorOccurred, this, [this](VoicevoxError error, qulonglong id) {
        if (!d->entry(id))
            return;
        qWarning().noquote() << "[voice] 音素列の生成に失敗しました error=" << int(error);
        d->onTimeline({}, id);
    });
    connect(speaker, &Audio::Speaker::started, this, [this] {
        d->speaking = true;
        // The start is seen when this thread gets to it, after a long frame perhaps, while the
        // sound has gone on: the mouth begins where the sound is, so that it ends with it.
        emit speechStarted(remainingTimeline(d->currentTimeline, double(d->speaker->playedUSecs()) / 1e6));
    });
    connect(speaker, &Audio::Speaker::finished, this, [this] {
        // A sound that ended before it was heard (a failed sink) ends no speech.
        if (std::exchange(d->speaking, false))
            emit speechFinished();
        d->playNext();
    });
    QMetaObject::invokeMethod(
        this, [this] { emit voiceStylesChanged(); }, Qt::QueuedConnection);
}

VoiceOrchestrator::~VoiceOrchestrator() = default;

QStringList VoiceOrchestrator::splitSegments(QString& pendingText)
{
    QStringList segments;
    qsizetype start = 0;
    const qsizetype size = pendingText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pendingText.at(i);
        const bool stop = c == u'.' && i + 1 < size && pendingText.at(i + 1).isSpace();
        const bool kept = endsKept(c) || stop;
        if (!kept && !endsDropped(c))
            continue;
        const QString candidate = pendingText.mid(start, (kept ? i + 1 : i) - start);
        if (!candidate.trimmed().isEmpty())
            segments.append(candidate);
        start = i + 1;
    }
    pendingText.remove(0, start);
    return segments;
}

QString VoiceOrchestrator::cleanSegment(const QString& segment)
{
    static const QRegularExpression listMarker(QStringLiteral("^\\s*(?:[*+\\-]|\\d+\\.)\\s+"));
    // A numbered-list marker ends a segment of its own ("1." before a space is a boundary);
    // read out alone it would only be a number.
    static const QRegularExpression markerOnly(QStringLiteral("^\\d+\\.$"));
    QString text = segment;
    text.remove(listMarker);
    text.remove(QLatin1Char('*'));
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    text = text.trimmed();
    if (text.size() > kSegmentLength)
        text.truncate(kSegmentLength);
    if (markerOnly.match(text).hasMatch())
        return {};
    return text;
}

QStringList VoiceOrchestrator::splitLong(const QString& segment)
{
    QStringList pieces;
    QString rest = segment;
    while (rest.size() > kPieceLength) {
        const qsizetype end = pieceEnd(rest);
        if (const QString piece = rest.left(end).trimmed(); !piece.isEmpty())
            pieces.append(piece);
        rest.remove(0, end);
    }
    if (const QString piece = rest.trimmed(); !piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

void VoiceOrchestrator::speak(const QString& text)
{
    if (!Voicevox::Synthesizer::isAvailable())
        return;
    d->pendingText.append(text);
    while (d->pendingText.size() > kCutThreshold) {
        const qsizetype end = pieceEnd(d->pendingText);
        const QString piece = d->pendingText.left(end);
        d->queueSegment(piece);
        if (d->pendingText.isEmpty())
            break;
        d->pendingText.remove(0, end);
    }
    for (const QString& segment : splitSegments(d->pendingText))
        d->queueSegment(segment);
}

void VoiceOrchestrator::flush()
{
    if (d->pendingText.isEmpty())
        return;
    const QString rest = d->pendingText;
    d->queueSegment(rest);
    d->pendingText.clear();
}

void VoiceOrchestrator::stop()
{
    d->pendingText.clear();
    d->synthesisQueue.clear();
    d->playbackQueue.clear();
    d->queueFullReported = false;
    // The sound that plays is silenced too, and the mouth that follows it closes.
    const bool speaking = d->speaking;
    d->speaking = false;
    d->speaker->stop();
    if (speaking)
        emit speechFinished();
}

bool VoiceOrchestrator::ensureInitialized()
{
    if (d->synthesizer->isInitialized())
        return true;
    if (!Voicevox::Synthesizer::isAvailable() || !VvmDownloader::isModelInstalled() || d->initializationAttempted)
        return false;
    d->initializationAttempted = true;
    const QString dataDir =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/voicevox");
    if (!d->synthesizer->initialize(dataDir)) {
        qWarning().noquote() << "[voice] VOICEVOX の初期化に失敗しました";
        return false;
    }
    d->applyOutputDevice();
    d->speaker->warmup();
    if (d->styleId)
        d->synthesizer->setActiveStyle(quint32(*d->styleId));
    return true;
}

bool VoiceOrchestrator::isAvailable()
{
    return Voicevox::Synthesizer::isAvailable();
}

std::optional<int> VoiceOrchestrator::styleId() const
{
    return d->styleId;
}

void VoiceOrchestrator::setStyleId(int id)
{
    d->styleId = id;
    d->synthesizer->setActiveStyle(quint32(id));
}

float VoiceOrchestrator::speedScale() const
{
    return float(d->speedScale);
}

void VoiceOrchestrator::setSpeedScale(float scale)
{
    if (!std::isfinite(scale))
        return;
    d->speedScale = std::max(std::min(double(scale), 2.0), 0.5);
}

float VoiceOrchestrator::volume() const
{
    return float(d->speaker->volume());
}

void VoiceOrchestrator::setVolume(float volume)
{
    d->speaker->setVolume(volume);
}

QString VoiceOrchestrator::outputDeviceId() const
{
    return d->outputDeviceId;
}

void VoiceOrchestrator::setOutputDeviceId(const QString& id)
{
    if (id == d->outputDeviceId)
        return;
    d->outputDeviceId = id;
    emit outputDeviceIdChanged();
}

QVariantList VoiceOrchestrator::voiceStyles() const
{
    QVariantList styles;
    for (const Voicevox::VoiceStyle& style : d->synthesizer->voiceStyles())
        styles.append(QVariant::fromValue(style));
    return styles;
}

Audio::Speaker* VoiceOrchestrator::speaker() const
{
    return d->speaker;
}

Voicevox::Synthesizer* VoiceOrchestrator::synthesizer() const
{
    return d->synthesizer;
}

} // namespace Vexalo::Orvena::Viza
