#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"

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
    // The same for a set by a layout, whose ids' places are found once for the layout: it keeps
    // what the named set of the same values would keep.
    void append(std::int64_t time, const SourceRow& row, float weight, Ids ids = Ids::Any);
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
    // Read as pushed: each frame takes the newest sample as it is, without the read delay, the
    // smoothing window or the merge's trend prediction. For a source that makes each value for
    // the instant it pushes it, already smooth, whose timing is what it is for (a face following
    // the voice it speaks with); the delay the others are read at evens out their jitter.
    bool prompt = false;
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
    // Everything one id has in the buffer: where its samples are, its evaluation, and what the
    // registry and the buffer set said of it. Ids keep their channel from push to push, so a
    // frame finds its data by index and not by the id's text.
    struct Channel
    {
        QString id;
        Evaluated evaluated;
        // Whether the registry holds the id, valid for one registry revision.
        std::uint64_t registeredRevision = 0;
        bool registered = false;
        // The id's merge record in the buffer set, valid for one generation of its table.
        std::uint64_t mergeGeneration = 0;
        std::uint32_t merge = 0;
        // Which of the ids that a push syncs in pairs this is (eyeLeftRole …), or 0.
        std::uint8_t role = 0;
        // The block holding the id's samples and its column there; -1 before its first sample.
        int block = -1;
        std::uint32_t column = 0;
    };
    // The samples of ids that came with the same pushes, one row per push: its time and weight,
    // once for all of them, and one value per id, side by side. A frame sums a block's rows for
    // all its ids at once. Ids keep their column while they come with every push of the block;
    // a push that brings only some of them moves those (or the others) into a block of their own.
    struct Block
    {
        std::vector<std::int64_t> times;
        std::vector<float> weights;
        std::vector<float> values; // `stride` per row
        std::size_t first = 0;     // rows before it wait to be dropped in one go
        std::uint32_t stride = 0;  // a multiple of the lanes the sums run in
        std::vector<int> members;  // the channel of each column, -1 for a free one
        std::uint32_t live = 0;    // columns with a channel
        std::uint32_t layout = 0;  // changes whenever members leave or join
        // What the registry says of the columns' ids, for one layout and registry revision: each
        // column's limits, whether its share at the limits always counts (eyes), and which
        // columns are plain and which cyclic.
        std::vector<float> mins;
        std::vector<float> maxs;
        // All bits set in the columns of plain ids, and in those of eyes, whose share at the
        // limits always counts; 0 elsewhere. A frame tests eight columns at once with them.
        std::vector<std::int32_t> plainMask;
        std::vector<std::int32_t> alwaysMask;
        std::vector<std::uint32_t> plainColumns;
        std::uint32_t infoLayout = ~0u;
        std::uint64_t infoRevision = 0;
        // The cosine and sine of the cyclic ids' values, two per cyclic column side by side in a
        // row of `trigStride` for each row of samples (aligned with `times`), worked out once per
        // sample instead of once per frame.
        std::vector<float> trig;
        std::vector<std::uint32_t> trigColumns;
        std::vector<float> trigBounds; // the min and max each column's angles were made with
        std::size_t trigStride = 0;
        std::size_t trigRows = 0; // rows whose angles are made

        bool empty() const { return first == times.size(); }
        std::size_t end() const { return times.size(); }
        float value(std::size_t row, std::uint32_t column) const { return values[row * stride + column]; }
        void clearRows();
        void dropFrom(std::int64_t time);
        void dropBefore(std::int64_t time);
        void appendRow(std::int64_t time, float weight);
    };

    // What every push does first: the rate, the samples past a second, the forgotten channels;
    // false when the weight is not finite.
    bool beginPush(std::int64_t time, float weight);
    // Stores the push gathered in pushScratch: the paired ids synced, the row written.
    void storePush(std::int64_t time, float weight, const int (&rolePlace)[4], int usual, bool oneBlock);

    // Evaluates into the reused table; the entries of this evaluation carry its number.
    void evaluateInto(std::int64_t time);
    void evaluateBlock(Block& block, std::int64_t t, float fading, float sigma, std::uint64_t registry);
    // Reads what the registry says of the block's ids into it.
    void describe(Block& block, std::uint64_t registry);
    void completeMouth();
    void put(int mouthId, WeightedValue value);
    bool holds(int mouthId) const;
    const WeightedValue& value(int mouthId) const;
    // The channel of an id, or -1.
    int find(const QString& id) const;
    int channelFor(const QString& id);
    bool registered(Channel& channel, std::uint64_t revision) const
    {
        if (channel.registeredRevision != revision)
            refreshRegistered(channel, revision);
        return channel.registered;
    }
    void refreshRegistered(Channel& channel, std::uint64_t revision) const;
    bool hasSamples(const Channel& channel) const
    {
        return channel.block >= 0 && !blocks[std::size_t(channel.block)].empty();
    }
    // Forgets the channels of ids that neither hold samples nor were evaluated last.
    void compact();
    // A block without members, made ready for `columns` of them.
    int freshBlock(std::size_t columns);
    // Takes the channels out of their block into a fresh one, with their samples.
    int moveOut(const int* channelList, std::size_t count);
    // Leaves a block with its free columns gone once they outnumber its members.
    void tidy(Block& block);
    void leave(Channel& channel);

    std::optional<std::int64_t> pushedAt; // tracking-clock ms of the last non-empty push
    std::vector<Channel> channels;
    QHash<QString, int> channelOf;
    std::vector<Block> blocks;
    static constexpr std::uint8_t eyeLeftRole = 1, eyeRightRole = 2, browLeftRole = 3, browRightRole = 4;
    // The channel, its column and the value of each finite id of the push under way; kept for
    // its capacity.
    struct Pushed
    {
        int channel;
        std::uint32_t column;
        float value;
    };
    std::vector<Pushed> pushScratch;
    // The block each pushed id came from, and the ids of one block, while a push sorts them.
    std::vector<int> groupScratch;
    std::vector<int> groupChannels;
    std::vector<int> otherChannels;
    // The channels of the pushed ids in the order of the last push; the next push, which
    // usually brings the same ids in the same order, finds them here without hashing.
    std::vector<int> lastPushOrder;
    // The channel of each column of a layout pushed lately (-2 not looked up yet, -1 left out),
    // valid while the layout, the channels' places and the registry revision stay. A source may
    // push rows of a few layouts into one buffer (the hands: one per hand and one for both), so
    // a few are kept.
    struct RowLayout
    {
        std::uint64_t number = 0;
        std::uint32_t channelMoves = 0;
        std::uint64_t revision = 0;
        Ids ids = Ids::Any;
        std::vector<int> channels;
        std::uint32_t used = 0;
        // Once a push brought every column and they all share one block of their own, the
        // block and each column's place in it, valid while the block's layout stays: the next
        // push of only finite values writes its row there without looking at any channel.
        int block = -1;
        std::uint32_t blockLayout = 0;
        std::vector<std::uint32_t> blockColumns;
        bool inOrder = false; // each column at its own place in the block
        int roleColumn[4] = {-1, -1, -1, -1}; // the layout's column of each paired id, or -1
    };
    static constexpr std::size_t keptRowLayouts = 4;
    std::vector<RowLayout> rowLayouts;
    std::uint32_t rowLayoutUse = 0;
    // The kept record of a layout, made or started again when missing or stale.
    RowLayout& rowLayoutFor(const SourceLayout& layout, std::uint64_t revision, Ids ids);
    // Writes a row of only finite values straight into the layout's block; false, having
    // changed nothing, when the row or the block does not allow it.
    bool appendWhole(std::int64_t time, const SourceRow& row, float weight, RowLayout& known);
    // Keeps the layout's block after a push that brought all its columns, when they share one.
    void noteWhole(RowLayout& known);
    // Changes whenever channels move to other places (not when one is added).
    std::uint32_t channelMoves = 1;
    // The channels of the mouth's ids (or -1), kept while the channel table is unchanged.
    mutable int mouthChannels[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    mutable std::uint32_t mouthChannelsOf = 0;
    std::uint32_t channelTable = 1; // changes whenever channels are added or compacted
    std::uint32_t evaluation = 0;
    // A frame's scratch, kept for its capacity: the kernel of each row in the window and the
    // columns' sums.
    std::vector<float> windowKernel;
    std::vector<float> columnSums;
    std::vector<float> angleSums;
    std::vector<std::uint32_t> cyclicColumns;
    std::vector<float> cyclicBounds;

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
    // A cyclic id's value and weight from its sums.
    void finishCyclic(Channel& channel, const Sums& sums, float fading, float history);
};

// Whether two ids are the same text; copies of one id share their characters, which settles it
// without comparing them.
inline bool sameId(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The Gaussian kernel: the exponential in single precision, the normalisation in double.
float normalDensity(float x, float sigma);

// An angle in radians brought into [0, 2 pi) as fmod and one turn added to a negative rest do.
// The angles of a frame lie within two turns of that range, where fmod's exact rest is the angle
// itself or the angle less one turn (exact as well, the two being within a factor of two), so
// those are taken without the library call; every result is the same bit for bit.
inline float wrapAngle(float angle)
{
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    if (angle >= 0.0f && angle < turn)
        return angle;
    if (angle >= turn && angle < 2.0f * turn)
        return angle - turn;
    if (angle < 0.0f && angle > -turn)
        return angle + turn;
    angle = std::fmod(angle, turn);
    return angle < 0.0f ? angle + turn : angle;
}

} // namespace Vexalo::Orvena::Framework
