#include "tracking/audio/lipsync/LipSync.h"

#include <array>
#include <cmath>
#include <optional>

#include <QCoreApplication>
#include <QDebug>

#include "tracking/TrackingClock.h"
#include "tracking/audio/lipsync/OVRLipSync.h"

namespace Vexalo::Orvena::LipSync {

namespace {

constexpr int kVisemeCount = 15;
enum : int { Sil = 0, PP = 1, FF = 2, TH = 3, DD = 4, KK = 5, CH = 6, SS = 7, NN = 8, RR = 9, AA = 10, EE = 11,
             IH = 12, OH = 13, OU = 14 };
constexpr int kVowelCount = 5;
const char* const kVowelNames[kVowelCount] = {"aa", "E", "ih", "oh", "ou"};

using Vector = std::array<float, kVisemeCount>;

Vector closedMouth()
{
    Vector v{};
    v[Sil] = 1.0f;
    return v;
}

void normalise(Vector& v)
{
    float sum = 0.0f;
    for (float x : v)
        sum += x;
    if (sum == 0.0f)
        return;
    for (float& x : v)
        x /= sum;
}

// Moves x of the weight of every other entry into entry k.
void transfer(Vector& v, int k, float x)
{
    float s = 0.0f;
    for (int i = 0; i < kVisemeCount; ++i)
        if (i != k)
            s += v[i];
    if (x >= s) {
        v[k] += s;
        for (int i = 0; i < kVisemeCount; ++i)
            if (i != k)
                v[i] = 0.0f;
        return;
    }
    v[k] += x;
    const float factor = (s - x) / s;
    for (int i = 0; i < kVisemeCount; ++i)
        if (i != k)
            v[i] *= factor;
}

} // namespace

struct LipSync::Impl
{
    QList<Viseme> visemes;
    QList<LipSyncOutput> outputs;
    LipSyncSettings settings;
    float level = 0.0f;
    Vector vector = closedMouth();
    QList<float> outputValues;
    std::optional<qint64> lastFrameMs;
    std::optional<qint64> lastVoicedMs;
    QString samplingVowel;
    float sampleMatrix[kVowelCount][kVowelCount] = {};
    std::shared_ptr<OVRLipSync> binding;
    QString directory;

    void analyse(const OVRLipSyncParameters& frame, qint64 now);
};

LipSync::LipSync(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    const char* names[kVisemeCount] = {"sil", "PP", "FF", "TH", "DD", "kk", "CH", "SS",
                                       "nn",  "RR", "aa", "E",  "ih", "oh", "ou"};
    for (int i = 0; i < kVisemeCount; ++i)
        d->visemes.append({QString::fromLatin1(names[i]), i >= AA ? 1.0f : 0.5f});
    d->outputs.append({QStringLiteral("LipSyncMouthOpen"),
                       {{"aa", 1.0f}, {"E", 0.7f}, {"ih", 0.4f}, {"oh", 1.0f}, {"ou", 0.4f}}});
    d->outputs.append({QStringLiteral("LipSyncMouthSpread"),
                       {{"aa", 1.0f}, {"E", 1.0f}, {"ih", 1.0f}, {"oh", -1.0f}, {"ou", -1.0f}}});
    d->outputValues.fill(0.0f, d->outputs.size());
}

LipSync::~LipSync() = default;

void LipSync::setLibraryDirectory(const QString& directory)
{
    d->directory = directory;
}

QString LipSync::libraryDirectory() const
{
    if (!d->directory.isEmpty())
        return d->directory;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void LipSync::initialize(const QAudioFormat& format, qint64 bufferDurationUs)
{
    if (d->binding) {
        qWarning("LipSync already initialized. Call reset() before reinitializing.");
        reset();
    }
    if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float) {
        qWarning() << "Unsupported audio format for LipSync." << format;
        return;
    }
    if (format.channelCount() != 1 && format.channelCount() != 2) {
        qWarning() << "Unsupported channel count for LipSync:" << format.channelCount();
        return;
    }
    auto token = createOVRInstance(format.sampleRate(), format.bytesForDuration(bufferDurationUs), libraryDirectory());
    d->binding = std::make_shared<OVRLipSync>(std::move(token));
    d->binding->setGain(d->settings.scale);
    connect(d->binding.get(), &OVRLipSync::frameDetected, this, [this](const OVRLipSyncParameters& frame) {
        // A frame that is not finite would stay in the smoothed level and the held vector.
        if (!std::isfinite(frame.level))
            return;
        for (float w : frame.visemes)
            if (!std::isfinite(w))
                return;
        const int row = [&] {
            for (int r = 0; r < kVowelCount; ++r)
                if (d->samplingVowel == QLatin1String(kVowelNames[r]))
                    return r;
            return -1;
        }();
        if (row >= 0)
            for (int c = 0; c < kVowelCount; ++c)
                d->sampleMatrix[row][c] += frame.visemes[AA + c] * frame.level;
        d->analyse(frame, Framework::TrackingClock::nowMs());
        emit processed();
    });
    d->binding->createContext(format);
}

void LipSync::reset()
{
    d->samplingVowel.clear();
    d->binding.reset();
}

void LipSync::process(const QByteArray& data)
{
    if (d->binding)
        d->binding->process(data.constData(), data.size());
}

void LipSync::Impl::analyse(const OVRLipSyncParameters& frame, qint64 now)
{
    Vector v;
    for (int i = 0; i < kVisemeCount; ++i)
        v[i] = frame.visemes[i];

    qint64 dt = 10;
    float c = 1.0f;
    if (lastFrameMs && now >= *lastFrameMs) {
        dt = now - *lastFrameMs;
        c = 1.0f - std::pow(0.8f, static_cast<float>(dt) / 10.0f);
    }
    lastFrameMs = now;
    level += (frame.level - level) * c;

    for (int i = 0; i < kVisemeCount; ++i)
        v[i] *= visemes[i].scale;
    normalise(v);

    v[PP] += v[FF];
    v[SS] += v[TH] + v[DD] + v[KK] + v[CH];
    v[Sil] += v[NN] + v[RR];
    v[FF] = v[TH] = v[DD] = v[KK] = v[CH] = v[NN] = v[RR] = 0.0f;

    int dominant = 0;
    for (int i = 1; i < kVisemeCount; ++i)
        if (v[i] > v[dominant])
            dominant = i;

    if (settings.threshold >= level) {
        v = vector;
        const qint64 fade = std::min<qint64>(settings.offDelayMSecs / 2, 250);
        const qint64 sinceVoiced = lastVoicedMs ? now - *lastVoicedMs : 0;
        if (sinceVoiced > settings.offDelayMSecs - fade)
            transfer(v, Sil, fade == 0 ? 1.0f : static_cast<float>(dt) / static_cast<float>(fade));
    } else if (dominant == Sil) {
        v = vector;
    } else if (dominant == PP) {
        v = closedMouth();
    } else {
        lastVoicedMs = now;
        const float third = v[SS] / 3.0f;
        v[Sil] += third;
        v[IH] += third;
        v[OU] += third;
        v[PP] = v[SS] = 0.0f;
        normalise(v);
        for (float& x : v)
            if (x < settings.minimumWeight)
                x = 0.0f;
    }
    normalise(v);

    for (int o = 0; o < outputs.size(); ++o) {
        float value = 0.0f;
        for (int i = 0; i < kVisemeCount; ++i)
            value += outputs[o].weights.value(visemes[i].name, 0.0f) * v[i];
        outputValues[o] = value;
    }
    vector = v;
}

LipSyncSettings LipSync::settings() const
{
    return d->settings;
}

void LipSync::setSettings(const LipSyncSettings& wanted)
{
    LipSyncSettings next = wanted;
    const LipSyncSettings& previous = d->settings;
    if (!std::isfinite(next.scale)) {
        qWarning() << "LipSync: scale is not a number; keeping" << previous.scale;
        next.scale = previous.scale;
    } else if (next.scale < 0.0f) {
        qWarning() << "LipSync: negative scale" << next.scale << "taken as 0";
        next.scale = 0.0f;
    }
    if (!std::isfinite(next.threshold)) {
        qWarning() << "LipSync: threshold is not a number; keeping" << previous.threshold;
        next.threshold = previous.threshold;
    }
    if (!std::isfinite(next.minimumWeight)) {
        qWarning() << "LipSync: minimumWeight is not a number; keeping" << previous.minimumWeight;
        next.minimumWeight = previous.minimumWeight;
    }
    if (next.offDelayMSecs < 0) {
        qWarning() << "LipSync: negative offDelayMSecs" << next.offDelayMSecs << "taken as 0";
        next.offDelayMSecs = 0;
    }
    if (d->binding && next.scale != d->settings.scale)
        d->binding->setGain(next.scale);
    d->settings = next;
}

const QList<Viseme>& LipSync::visemes() const
{
    return d->visemes;
}

void LipSync::setVisemeScale(int index, float scale)
{
    if (index < 0 || index >= kVisemeCount || !std::isfinite(scale) || scale < 0.0f)
        return;
    if (d->visemes[index].scale == scale)
        return;
    d->visemes[index].scale = scale;
    emit visemeScaleChanged(index, scale);
}

const QList<LipSyncOutput>& LipSync::outputs() const
{
    return d->outputs;
}

float LipSync::outputValue(const QString& name) const
{
    for (int o = 0; o < d->outputs.size(); ++o)
        if (d->outputs[o].name == name)
            return d->outputValues[o];
    return 0.0f;
}

float LipSync::visemeValue(const QString& name) const
{
    for (int i = 0; i < kVisemeCount; ++i)
        if (d->visemes[i].name == name)
            return d->vector[i];
    return 0.0f;
}

float LipSync::volume() const
{
    return d->level;
}

void LipSync::setSamplingVowel(const QString& visemeName)
{
    d->samplingVowel = visemeName;
}

void LipSync::clearSamplingVowel()
{
    d->samplingVowel.clear();
}

void LipSync::resetSamples()
{
    for (auto& row : d->sampleMatrix)
        for (float& x : row)
            x = 0.0f;
}

void LipSync::applySamples()
{
    const auto& m = d->sampleMatrix;
    for (const auto& row : m) {
        float sum = 0.0f;
        for (float x : row)
            sum += x;
        if (sum == 0.0f)
            return;
    }
    float s[kVowelCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Small when each sampled vowel's own scaled viseme dominates its row.
    const auto error = [&] {
        double e = 0.0;
        for (int r = 0; r < kVowelCount; ++r) {
            float p = 0.0f;
            for (int c = 0; c < kVowelCount; ++c)
                p += s[c] * m[r][c];
            if (p == 0.0f)
                continue;
            const double term = 1.0 - static_cast<double>(s[r]) * m[r][r] / p;
            e += term * term;
        }
        return e;
    };
    float step = 1.0f;
    for (int round = 0; round < 40; ++round) {
        const float f = 1.0f + step;
        for (int i = 0; i < kVowelCount; ++i) {
            const double e0 = error();
            const float saved = s[i];
            s[i] = saved * f;
            if (e0 > error())
                continue;
            s[i] = saved / f;
            if (e0 > error())
                continue;
            s[i] = saved;
        }
        step *= 0.9f;
    }
    float product = 1.0f;
    for (float x : s)
        product *= x;
    if (product == 0.0f)
        return;
    const float g = std::pow(1.0f / product, 0.2f);
    for (int i = 0; i < kVowelCount; ++i)
        setVisemeScale(AA + i, std::min(std::max(g * s[i], 0.1f), 10.0f));
    for (int i = 0; i < AA; ++i)
        setVisemeScale(i, 0.5f);
}

} // namespace Vexalo::Orvena::LipSync
