#include "tracking/audio/AiTrackingSource.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QRandomGenerator>
#include <QTimer>

#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Framework::SourceParameters;
using Framework::TrackingClock;

// Each mouth shape is faded in over this time, centred on the moment its sound begins to be
// heard, as it is seen: the mouth moves with its sound instead of a fade behind it.
constexpr double crossfadeSeconds = 0.1;
// A display that never shows its frames must not send the face far ahead of its voice.
constexpr double maxDisplayDelay = 0.25;

// A restartable stopwatch over the tracking clock.
struct Stopwatch
{
    std::int64_t startMs = 0;
    bool valid = false;
    void restart()
    {
        startMs = TrackingClock::nowMs();
        valid = true;
    }
    std::int64_t elapsedMs() const { return TrackingClock::nowMs() - startMs; }
    double seconds() const { return double(elapsedMs()) / 1000.0; }
};

struct Nod
{
    float amplitude = 0;
    double duration = 0;
    double start = 0;
    bool anticipation = false;
    bool rebound = false;
};

// A mouth shape as its ten values, in the order of shapeIds(); the player blends these and
// builds the emitted set once per tick.
constexpr int shapeSize = 10;
using Shape = std::array<float, shapeSize>;
constexpr int spreadIndex = 6;      // LipSyncMouthSpread
constexpr int mouthSpreadIndex = 8; // MouthSpread

const std::array<QString, shapeSize>& shapeIds()
{
    static const std::array<QString, shapeSize> ids = {
        QStringLiteral("LipSyncMouthA"),      QStringLiteral("LipSyncMouthI"), QStringLiteral("LipSyncMouthU"),
        QStringLiteral("LipSyncMouthE"),      QStringLiteral("LipSyncMouthO"), QStringLiteral("LipSyncMouthOpen"),
        QStringLiteral("LipSyncMouthSpread"), QStringLiteral("MouthOpen"),     QStringLiteral("MouthSpread"),
        QStringLiteral("LipSyncVolume")};
    return ids;
}

Shape shapeOf(const QString& phoneme)
{
    struct Row
    {
        const char* name;
        float a, i, u, e, o, open, spread, volume;
    };
    static constexpr Row rows[] = {
        {"aa", 1, 0, 0, 0, 0, 1.0f, 1.0f, 1},  {"ih", 0, 1, 0, 0, 0, 0.4f, 1.0f, 1},
        {"ou", 0, 0, 1, 0, 0, 0.4f, -1.0f, 1}, {"E", 0, 0, 0, 1, 0, 0.7f, 1.0f, 1},
        {"oh", 0, 0, 0, 0, 1, 1.0f, -1.0f, 1}, {"sil", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    Row row = {"", 0, 0, 0, 0, 0, 0, 0, 1};
    for (const Row& r : rows)
        if (phoneme == QLatin1String(r.name))
            row = r;
    return {row.a, row.i, row.u, row.e, row.o, row.open, row.spread, row.open, row.spread, row.volume};
}

const Shape silShape = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

double blendWeight(double weight)
{
    return std::clamp(std::isnan(weight) ? 0.0 : weight, 0.0, 1.0);
}

// The same arithmetic as blendParameters, value by value.
Shape blend(const Shape& from, const Shape& target, double weight)
{
    const double w = blendWeight(weight);
    Shape out;
    for (int k = 0; k < shapeSize; ++k)
        out[k] = float(from[k] + (target[k] - from[k]) * w);
    return out;
}

double usableDuration(double seconds)
{
    // NaN is never reached and infinity holds a shape for ever: both count as 0, like negatives.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

} // namespace

struct AiTrackingSource::Impl : QTimer
{
    QRandomGenerator* random = nullptr;
    // timeline player
    int state = 0; // 0 idle, 1 playing, 2 releasing
    Stopwatch playerClock;
    QList<PhonemeEvent> timeline;
    QList<double> startTimes;
    int index = -1;
    Shape fromShape = silShape;
    Shape targetShape = silShape;
    Shape currentShape = silShape;
    double currentStart = 0;
    // How old a value is, on average, once it shows on the screen.
    double displayDelay = 0;
    // nods
    Stopwatch nodClock;
    QList<Nod> nods;
    double totalDuration = 0;
    bool nodActive = false;
    // activity envelope
    Stopwatch envelopeClock;
    bool speaking = false;
    std::int64_t changeTimeMs = 0;
    float valueAtChange = 0;
    // output
    float smoothedSpread = 0;
    // The last emitted set; refilled by the next tick when no receiver kept a copy of it.
    SourceParameters output;

    double uniform(double a, double b) { return a + (b - a) * (double(random->generate64() >> 11) * 0x1.0p-53); }
    bool drawDoubleBlink() { return random->generate() < 429496730u; }

    void upkeep()
    {
        if (state == 0 && !nodActive)
            stop();
        else if (!isActive())
            start();
    }

    void enter(int i)
    {
        index = i;
        fromShape = currentShape;
        targetShape = shapeOf(timeline[i].phoneme);
        currentStart = startTimes[i];
    }

    void release()
    {
        fromShape = currentShape;
        targetShape = silShape;
        currentStart = 0;
        state = 2;
        playerClock.restart();
    }

    void startPlayer(const QList<PhonemeEvent>& events)
    {
        timeline = events.size() > maxEvents ? events.first(maxEvents) : events;
        if (timeline.isEmpty()) {
            release();
            return;
        }
        startTimes.clear();
        startTimes.reserve(timeline.size());
        double t = 0;
        for (const PhonemeEvent& event : std::as_const(timeline)) {
            startTimes.append(t);
            t += usableDuration(event.duration);
        }
        index = -1;
        state = 1;
        playerClock.restart();
        enter(0);
    }

    // The mouth of this tick, in currentShape; false when the player is idle.
    bool samplePlayer()
    {
        if (state == 0)
            return false;
        const double now = playerClock.seconds();
        if (state == 1) {
            // The timeline is read where the voice will be when this value is seen, and half a
            // fade further: an event is entered when its fade begins.
            const double ahead = now + displayDelay + crossfadeSeconds / 2;
            while (index + 1 < timeline.size() && ahead >= startTimes[index + 1])
                enter(index + 1);
            currentShape = blend(fromShape, targetShape, (ahead - currentStart) / crossfadeSeconds);
        } else {
            const double w = now / crossfadeSeconds;
            currentShape = blend(fromShape, targetShape, w);
            if (w >= 1)
                state = 0;
        }
        return true;
    }

    float envelope() const
    {
        if (!envelopeClock.valid)
            return 0.0f;
        const double dt = double(envelopeClock.elapsedMs() - changeTimeMs) / 1000.0;
        if (speaking)
            return 1.0f - float(std::exp(-dt / 0.4)) * (1.0f - valueAtChange);
        return float(std::exp(-dt / 1.2)) * valueAtChange;
    }

    void setSpeaking(bool flag)
    {
        if (!envelopeClock.valid)
            envelopeClock.restart();
        valueAtChange = envelope();
        changeTimeMs = envelopeClock.elapsedMs();
        speaking = flag;
    }
};

AiTrackingSource::AiTrackingSource(QObject* parent, QRandomGenerator* random)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    d->random = random ? random : QRandomGenerator::global();
    d->setInterval(16);
    d->setTimerType(Qt::PreciseTimer);
    setObjectName(QStringLiteral("AI Tracking Source"));
    connect(d.get(), &QTimer::timeout, this, &AiTrackingSource::tick);
}

AiTrackingSource::~AiTrackingSource() = default;

AbstractTrackingSource::Type AiTrackingSource::type() const
{
    return Ai;
}

float AiTrackingSource::voiceActivity() const
{
    return d->envelope();
}

bool AiTrackingSource::isSpeaking() const
{
    return d->speaking;
}

bool AiTrackingSource::isTicking() const
{
    return d->isActive();
}

void AiTrackingSource::setDisplayDelay(double seconds)
{
    d->displayDelay = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxDisplayDelay) : 0.0;
}

double AiTrackingSource::displayDelay() const
{
    return d->displayDelay;
}

SourceParameters AiTrackingSource::mouthShapeFor(const QString& phoneme)
{
    const Shape shape = shapeOf(phoneme);
    SourceParameters out;
    out.reserve(shapeSize);
    for (int k = 0; k < shapeSize; ++k)
        out.insert(shapeIds()[k], shape[k]);
    return out;
}

SourceParameters AiTrackingSource::blendParameters(const SourceParameters& from, const SourceParameters& target,
                                                   double weight)
{
    const double w = blendWeight(weight);
    SourceParameters out;
    out.reserve(target.size());
    for (auto it = target.data().cbegin(); it != target.data().cend(); ++it) {
        const float a = from.value(it.key());
        out.insert(it.key(), float(a + (it.value() - a) * w));
    }
    return out;
}

double AiTrackingSource::easeInOutQuad(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
}

double AiTrackingSource::nodCurve(double x, bool anticipation, bool rebound)
{
    x = std::clamp(x, 0.0, 1.0);
    double px[5], py[5];
    int n = 0;
    auto add = [&](double a, double b) {
        px[n] = a;
        py[n] = b;
        ++n;
    };
    add(0, 0);
    if (anticipation)
        add(0.15, 0.12);
    add(0.55, -1);
    if (rebound)
        add(0.85, 0.1);
    add(1, 0);
    for (int i = 1; i < n; ++i) {
        if (px[i] >= x) {
            const double span = px[i] - px[i - 1];
            const double t = span > 0 ? (x - px[i - 1]) / span : 0.0;
            return py[i - 1] + easeInOutQuad(t) * (py[i] - py[i - 1]);
        }
    }
    return 0.0;
}

void AiTrackingSource::startLipSync(const QList<PhonemeEvent>& timeline)
{
    d->startPlayer(timeline);
    d->setSpeaking(true);
    d->upkeep();
    emit blinkRequested(d->drawDoubleBlink());
}

void AiTrackingSource::stopLipSync()
{
    if (d->state == 1)
        d->release();
    d->setSpeaking(false);
    d->upkeep();
    emit blinkRequested(d->drawDoubleBlink());
    emit sentenceBreakDetected();
}

void AiTrackingSource::playBackchannel()
{
    if (!d->nodActive) {
        d->nods.clear();
        Nod first;
        first.amplitude = float(d->uniform(5, 7.5));
        first.duration = d->uniform(0.6, 0.8);
        first.start = 0;
        first.anticipation = true;
        first.rebound = true;
        const double r = d->uniform(0, 1);
        const bool second = r < 0.4;
        if (second)
            first.rebound = false;
        d->totalDuration = first.duration;
        d->nods.append(first);
        if (second) {
            Nod next;
            next.start = first.start + first.duration + d->uniform(0.04, 0.08);
            next.amplitude = 0.8f * first.amplitude;
            next.duration = first.duration * double(0.8f);
            next.anticipation = false;
            next.rebound = true;
            d->totalDuration = next.start + next.duration;
            d->nods.append(next);
        }
        d->nodActive = true;
        d->nodClock.restart();
    }
    d->upkeep();
}

void AiTrackingSource::tick()
{
    const bool hasMouth = d->samplePlayer();
    bool hasNod = false;
    double nod = 0;
    if (d->nodActive) {
        hasNod = true;
        const double t = d->nodClock.seconds();
        if (t >= d->totalDuration) {
            d->nodActive = false;
        } else {
            for (const Nod& n : std::as_const(d->nods)) {
                if (n.start <= t && t < n.start + n.duration) {
                    nod = nodCurve((t - n.start) / n.duration, n.anticipation, n.rebound) * n.amplitude;
                    break;
                }
            }
        }
    }
    d->upkeep();
    if (!hasMouth && !hasNod) {
        d->smoothedSpread = 0;
        return;
    }
    // One set built once: the shape's values with the smoothed spread in place of its own.
    SourceParameters& out = d->output;
    if (out.data().isDetached())
        out.removeAll();
    else
        out = SourceParameters();
    out.reserve(shapeSize + 2);
    if (hasMouth) {
        d->smoothedSpread = 0.85f * d->smoothedSpread + 0.1499999761581421f * d->currentShape[spreadIndex];
        const auto& ids = shapeIds();
        for (int k = 0; k < shapeSize; ++k)
            out.insert(ids[k], k == spreadIndex || k == mouthSpreadIndex ? d->smoothedSpread : d->currentShape[k]);
    }
    if (hasNod)
        out.insert(QStringLiteral("Pitch"), float(std::clamp(nod, -30.0, 30.0)));
    out.insert(QStringLiteral("FaceFound"), 1.0f);
    emit parametersChanged(out);
}

} // namespace Vexalo::Orvena::Viza
