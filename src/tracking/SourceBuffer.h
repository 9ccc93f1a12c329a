#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The weight and value of one attribute as evaluated for one source.
struct WeightedValue
{
    float weight = 0.0f;
    float value = 0.0f;

    bool operator==(const WeightedValue&) const = default;
};

// The timed samples that one tracking source pushed into a live model during the last second,
// read back once per frame as a Gaussian-weighted mean around a slightly delayed instant.
class SourceBuffer
{
public:
    struct Sample
    {
        std::int64_t time = 0; // push time, ms
        float weight = 1.0f;
        float value = 0.0f;
    };

    // Which ids a push may bring: any, or only those the attribute registry holds (the others
    // are left out as if they had not been pushed).
    enum class Ids { Any, RegisteredOnly };
    // Appends a pushed set at time ms with the source's weight. Samples that are not finite
    // are dropped; magnitudes beyond maxSampleMagnitude are held there.
    void append(std::int64_t time, const SourceParameters& values, float weight, Ids ids = Ids::Any);
    // One value per attribute at the instant; may move the read lag. Empty while the buffer
    // never received a non-empty push.
    QHash<QString, WeightedValue> evaluate(std::int64_t time);
    // The samples of the last second of one id, oldest first; empty for an id without any.
    QList<Sample> samplesOf(const QString& id) const;
    // How many ids hold samples.
    qsizetype idsWithSamples() const;
    // How many ids the buffer keeps a place for, with samples or without.
    qsizetype idsKept() const { return qsizetype(channels.size()); }
    // 1 for the first smoothing window after the last non-empty push, falling to 0 at 500 ms.
    float fade() const;
    // 0.1 for a source that has just started, 1 after 450 ms of history; 0 for no samples.
    static float historyFactor(const QList<Sample>& samples);
    // Milliseconds since the last non-empty push on the tracking clock; none before the first.
    std::optional<std::int64_t> sincePush() const;

    // The read delay of a source pushing `rate` times a second: one period, at least 10 ms;
    // 20 ms while the rate is not known.
    static float readDelay(std::int32_t rate);
    // A silence between two pushes longer than this, in ms, is a gap in the source.
    static float gapAfter(std::int32_t rate);

    // Keeps the sums over a second of samples finite.
    static constexpr float maxSampleMagnitude = 1e12f;

    // Smoothing window imposed by the source; without one the window follows the setting.
    std::optional<std::int64_t> fixedWindowMs;
    std::int32_t rate = 0;            // pushes in the last completed second
    std::int32_t rateCount = 0;       // pushes in the current second
    std::int64_t rateWindowStart = 0; // ms; 0 = not started
    // Smoothed read lag, ms. It keeps its fraction: the smoothing moves it by 2% of the distance to
    // its target each frame, and whole milliseconds would stop it short of the target.
    double lag = 0.0;
    std::int64_t lastTime = 0;        // time of the last non-empty push; 0 = never
    // Set by a non-empty push that ends a gap in the source; the next read then puts the lag
    // at its target at once instead of easing it back from where the gap drove it.
    bool resumed = false;

private:
    friend class SourceBufferSet;

    // An evaluation result with the read it belongs to, so that the table is reused frame after
    // frame instead of being rebuilt.
    struct Evaluated
    {
        WeightedValue value;
        std::uint32_t read = 0;
        // The id's registry record as far as evaluation needs it, valid for one registry revision.
        std::uint64_t revision = 0;
        float min = 0.0f;
        float max = 0.0f;
        bool repeat = false;
        bool eye = false; // eye openness snaps by the share of the window at its limits
    };
    // Everything one id has in the buffer: its samples (those from `first` on are live, the
    // ones before it wait to be dropped in one go), its evaluation, and what the registry and
    // the buffer set said of it. Ids keep their channel from push to push, so a frame finds
    // its data by index and not by the id's text.
    struct Channel
    {
        QString id;
        std::vector<Sample> samples;
        std::size_t first = 0;
        Evaluated evaluated;
        // Whether the registry holds the id, valid for one registry revision.
        std::uint64_t registeredRevision = 0;
        bool registered = false;
        // The id's merge record in the buffer set, valid for one generation of its table.
        std::uint32_t mergeGeneration = 0;
        std::uint32_t merge = 0;
        // Channels with the same number hold their live samples at the same times: each push
        // gives the channels it reaches a number of their own, the same for those that shared one.
        std::uint64_t timeline = 0;
        // Which of the ids that a push syncs in pairs this is (eyeLeftRole …), or 0.
        std::uint8_t role = 0;

        const Sample* begin() const { return samples.data() + first; }
        const Sample* end() const { return samples.data() + samples.size(); }
        bool empty() const { return first == samples.size(); }
        const Sample& last() const { return samples.back(); }
        // Drops the live samples from time on.
        void dropFrom(std::int64_t time);
        // Drops the live samples older than time.
        void dropBefore(std::int64_t time);
    };

    // Evaluates into the reused table; the entries of this evaluation carry its number.
    void evaluateInto(std::int64_t time);
    void completeMouth();
    void put(int mouthId, WeightedValue value);
    bool holds(int mouthId) const;
    const WeightedValue& value(int mouthId) const;
    // The channel of an id, or -1.
    int find(const QString& id) const;
    int channelFor(const QString& id);
    bool registered(Channel& channel, std::uint64_t revision) const;
    // Forgets the channels of ids that neither hold samples nor were evaluated last.
    void compact();
    static float historyOf(const Channel& channel);

    std::optional<std::int64_t> pushedAt; // tracking-clock ms of the last non-empty push
    std::vector<Channel> channels;
    QHash<QString, int> channelOf;
    static constexpr std::uint8_t eyeLeftRole = 1, eyeRightRole = 2, browLeftRole = 3, browRightRole = 4;
    // The channel and value of each finite id of the push under way; kept for its capacity.
    std::vector<std::pair<int, float>> pushScratch;
    // The channels of the pushed ids in the order of the last push; the next push, which
    // usually brings the same ids in the same order, finds them here without hashing.
    std::vector<int> lastPushOrder;
    // The channels of the mouth's ids (or -1), kept while the channel table is unchanged.
    mutable int mouthChannels[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    mutable std::uint32_t mouthChannelsOf = 0;
    std::uint32_t channelTable = 1; // changes whenever channels are added or compacted
    std::uint32_t evaluation = 0;
    // The timelines of the push under way: which new number each old one became.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> timelineMap;
    std::uint64_t timelines = 0;
    std::uint64_t nextTimeline(std::uint64_t old);
    // The kernel of each sample in the window of the timeline under way; kept for its capacity.
    std::vector<float> windowKernel;

    // The sums of one id's evaluation.
    struct Sums
    {
        float kernel = 0.0f;
        float weight = 0.0f;
        float value = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        float cos = 0.0f;
        float sin = 0.0f;
    };
    // Up to eight ids whose samples in the window lie at the same times, summed side by side.
    struct Batch
    {
        struct Lane
        {
            int channel;
            const Sample* begin;
        };
        const Sample* begin = nullptr; // the first id's window, whose times the others share
        std::size_t count = 0;
        std::uint64_t timeline = 0; // the first id's
        int size = 0;
        Lane lanes[8];
    };
    static bool sameTimes(const Sample* a, std::size_t aCount, const Sample* b, std::size_t bCount);
    void flushBatch(float fading);
    // The id's value and weight from its sums.
    void finish(Channel& channel, const Sums& sums, float fading);
    Batch batch;
    // The batch's kernels and its samples laid out eight to a sample; kept for their capacity.
    std::vector<float> batchKernel;
    std::vector<float> laneValues;
    std::vector<float> laneWeights;
};

// Whether two ids are the same text; copies of one id share their characters, which settles it
// without comparing them.
inline bool sameId(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The Gaussian kernel: the exponential in single precision, the normalisation in double.
float normalDensity(float x, float sigma);

} // namespace Vexalo::Orvena::Framework
