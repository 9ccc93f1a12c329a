// What a frame's read keeps from one read to the next (kernel values by sample time, each id's
// part of the last two outputs) must give what working everything out afresh gives, bit for bit.
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tracking/SourceAttributes.h"
#include "tracking/SourceBuffer.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using TrackingTest::FakeClock;

SourceParameters deepCopy(const SourceParameters& values)
{
    SourceParameters copy;
    for (auto it = values.data().cbegin(); it != values.data().cend(); ++it)
        copy.insert(QString(it.key().constData(), it.key().size()), it.value());
    return copy;
}

TEST(SourceBufferReuse, IdsPushedAtDifferentTimesReadAsIfEachWereAlone)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBuffer both, yawOnly, pitchOnly;
    for (int push = 0; push < 90; ++push) {
        clock.advance(push % 4 == 1 ? 7 : 16);
        const float yaw = 20.0f * std::sin(0.2f * float(push));
        const float pitch = float(push % 5);
        // Pitch comes with every third push only.
        const bool withPitch = push % 3 == 0;
        SourceParameters values{{"Yaw", yaw}};
        if (withPitch)
            values.insert("Pitch", pitch);
        both.append(clock.now(), values, 1.0f);
        yawOnly.append(clock.now(), {{"Yaw", yaw}}, 1.0f);
        if (withPitch)
            pitchOnly.append(clock.now(), {{"Pitch", pitch}}, 1.0f);
        // Compared after pushes that end both alone-buffers at the same time, which bounds a read.
        if (push < 40 || !withPitch)
            continue;
        for (const std::int64_t behind : {0, 9, 33, 120}) {
            const QHash<QString, WeightedValue> read = both.evaluate(clock.now() - behind);
            ASSERT_TRUE(read.contains("Yaw") && read.contains("Pitch"));
            EXPECT_EQ(read.value("Yaw"), yawOnly.evaluate(clock.now() - behind).value("Yaw")) << push;
            EXPECT_EQ(read.value("Pitch"), pitchOnly.evaluate(clock.now() - behind).value("Pitch")) << push;
        }
    }
}

TEST(SourceBufferReuse, ManyIdsPushedTogetherReadAsIfEachWereAlone)
{
    // Ids that share their sample times are summed several at a time. Twelve of the registry's
    // own ids (cyclic ones among them, the eyes at their limits, values held at and beyond each
    // range) pushed together, two of them missing from some pushes, so that the shared times
    // break in the middle of the table: each id reads exactly as a buffer holding it alone.
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    const QList<SourceAttributes::Attribute> attributes = SourceAttributes::attributes().first(12);
    SourceBuffer together;
    std::vector<SourceBuffer> alone(std::size_t(attributes.size()));
    const auto missing = [](qsizetype i, int push) { return (i == 3 && push % 3 == 0) || (i == 8 && push % 7 < 2); };
    for (int push = 0; push < 80; ++push) {
        clock.advance(push % 5 == 2 ? 9 : 16);
        SourceParameters values;
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            if (missing(i, push))
                continue;
            const SourceAttributes::Attribute& a = attributes[i];
            float value = a.min + (a.max - a.min) * (0.5f + 0.8f * std::sin(0.15f * float(push) + float(i)));
            if ((push + int(i)) % 6 == 0)
                value = a.min;
            values.insert(a.id, value);
            alone[std::size_t(i)].append(clock.now(), {{a.id, value}}, 0.25f + 0.25f * float(push % 3));
        }
        together.append(clock.now(), values, 0.25f + 0.25f * float(push % 3));
        if (push < 30)
            continue;
        for (const std::int64_t behind : {0, 14, 50}) {
            const QHash<QString, WeightedValue> read = together.evaluate(clock.now() - behind);
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                // An id left out of this push ends its own buffer earlier, which bounds its read.
                if (missing(i, push))
                    continue;
                const QString& id = attributes[i].id;
                const QHash<QString, WeightedValue> own = alone[std::size_t(i)].evaluate(clock.now() - behind);
                ASSERT_EQ(read.contains(id), own.contains(id)) << id.toStdString();
                EXPECT_EQ(read.value(id), own.value(id)) << id.toStdString() << " push " << push << " at " << behind;
            }
        }
    }
}

TEST(SourceBufferReuse, TrendPredictionFromItsOwnOutputsEqualsThatFromAGivenHistory)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet own, given;
    for (int frame = 0; frame < 160; ++frame) {
        const float phase = 0.15f * float(frame);
        SourceParameters face{{"Yaw", 30.0f * std::sin(phase)}, {"HandLeftAngleX", std::fmod(7.0f * frame, 360.0f) - 180.0f}};
        // An id that comes and goes, and one source that stops for a while.
        if (frame % 100 < 40)
            face.insert("MouthOpen", std::max(0.0f, std::sin(3 * phase)));
        for (SourceBufferSet* set : {&own, &given}) {
            set->buffer("Face").append(clock.now(), face, 1.0f);
            if (frame < 60 || frame > 100)
                set->buffer("Phone").append(clock.now(), {{"Yaw", 10.0f}, {"Pitch", 2.0f + 0.01f * float(frame)}}, 2.0f);
        }
        clock.advance(16);
        // The same history, but as tables of its own: the read must look the values up there.
        QList<SourceParameters> copies;
        for (const SourceParameters& output : given.history)
            copies.append(deepCopy(output));
        given.history = copies;
        const SourceParameters a = own.read(clock.now());
        const SourceParameters b = given.read(clock.now());
        ASSERT_EQ(a.data(), b.data()) << "frame " << frame;
    }
}

// A copy of a set reads on as the set it was copied from, and from then on each goes its own
// way: new ids take places in each copy's own records, and a buffer taken from one set into the
// other lands on the other's records, not on the places its ids had where it came from.
TEST(SourceBufferReuse, ACopiedSetReadsOnAsItsOriginalAndEachCopyGoesItsOwnWay)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet original, kept, apart;
    std::optional<SourceBufferSet> copy;
    const auto face = [](int frame, const char* extra) {
        SourceParameters values{{"Yaw", 20.0f * std::sin(0.2f * float(frame))},
                                {"HandLeftAngleX", std::fmod(9.0f * float(frame), 360.0f) - 180.0f}};
        if (extra)
            values.insert(extra, 0.1f * float(frame % 7));
        return values;
    };
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 30)
            copy.emplace(original);
        // After the copy the original and its copy each make a record of an id of its own.
        const bool split = frame >= 30;
        for (SourceBufferSet* set : {&original, &kept})
            set->buffer("Face").append(clock.now(), face(frame, split ? "Pitch" : nullptr), 1.0f);
        if (copy)
            copy->buffer("Face").append(clock.now(), face(frame, "Roll"), 1.0f);
        if (!split)
            apart.buffer("Face").append(clock.now(), face(frame, nullptr), 1.0f);
        else
            apart.buffer("Face").append(clock.now(), face(frame, "Roll"), 1.0f);
        if (frame == 50) {
            copy->buffers["Taken"] = original.buffer("Face");
            apart.buffers["Taken"] = kept.buffer("Face");
        }
        clock.advance(16);
        const SourceParameters a = original.read(clock.now());
        ASSERT_EQ(a.data(), kept.read(clock.now()).data()) << "frame " << frame;
        if (copy) {
            const SourceParameters b = copy->read(clock.now());
            ASSERT_EQ(b.data(), apart.read(clock.now()).data()) << "frame " << frame;
            EXPECT_EQ(b.contains("Pitch"), frame >= 50 && frame < 50 + 500 / 16) << frame;
        } else {
            apart.read(clock.now());
        }
    }
}

// Once the ids of a source that stopped clearly outnumber the live ones their records go, and
// the records that stay move up: the live ids read on as they would have without the others.
TEST(SourceBufferReuse, IdsThatStayReadOnAlikeOnceTheRecordsOfManyGoneOnesAreDropped)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet busy, alone;
    for (int frame = 0; frame < 100; ++frame) {
        // A hundred ids come first, for three frames only, so the face's records lie behind them.
        if (frame < 3) {
            SourceParameters burst;
            for (int id = 0; id < 100; ++id)
                burst.insert(QStringLiteral("BurstValue%1").arg(id), float(id + frame));
            busy.buffer("Burst").append(clock.now(), burst, 1.0f);
        }
        if (frame >= 3) {
            const SourceParameters face{{"Yaw", 20.0f * std::sin(0.2f * float(frame))},
                                        {"HandLeftAngleX", std::fmod(11.0f * float(frame), 360.0f) - 180.0f}};
            busy.buffer("Face").append(clock.now(), face, 1.0f);
            alone.buffer("Face").append(clock.now(), face, 1.0f);
        }
        clock.advance(16);
        const SourceParameters a = busy.read(clock.now());
        const SourceParameters b = alone.read(clock.now());
        if (frame >= 40) {
            ASSERT_EQ(a.data(), b.data()) << "frame " << frame;
        }
    }
    EXPECT_FALSE(busy.buffers.contains("Burst"));
}

} // namespace

// A read refills the table of an output every holder let go of; it must hold this frame's ids
// and values only, as a set whose outputs are all kept (and so always gets a new table) reads.
TEST(SourceBufferReuse, ARefilledOutputTableHoldsOnlyThisFramesValues)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet recycling, fresh;
    QList<SourceParameters> kept;
    for (int frame = 0; frame < 120; ++frame) {
        const SourceParameters face{{"Yaw", 3.0f * float(frame % 7)}};
        // A second source stops for over a second, long enough for its buffer and its ids to go.
        const bool phone = frame < 30 || frame > 100;
        for (SourceBufferSet* set : {&recycling, &fresh}) {
            set->buffer("Face").append(clock.now(), face, 1.0f);
            if (phone)
                set->buffer("Phone").append(clock.now(), {{"Pitch", float(frame % 5)}, {"MouthOpen", 0.5f}}, 1.0f);
        }
        clock.advance(16);
        const SourceParameters a = recycling.read(clock.now());
        kept.append(fresh.read(clock.now()));
        ASSERT_EQ(a.data(), kept.last().data()) << "frame " << frame;
        if (frame == 90) {
            ASSERT_FALSE(a.contains("Pitch")) << "the stopped source's ids are gone";
        }
        // The refilled table is one of the recycling set's own, not shared with the other.
        EXPECT_FALSE(a.data().isSharedWith(kept.last().data()));
    }
}

// Outputs of one set hold the same ids frame after frame, and a read writes the values of a
// table no one holds any more in place. What a caller keeps must never change under later
// reads, and merging one output into a copy of an earlier one, changed or not, must give what
// merging id by id gives.
TEST(SourceBufferReuse, KeptOutputsStayAsTheyWereAndMergeLikeAnyOtherSet)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet set;
    QList<std::pair<SourceParameters, SourceParameters>> kept; // the output and a deep copy of it
    SourceParameters previous;
    for (int frame = 0; frame < 90; ++frame) {
        const float phase = 0.2f * float(frame);
        set.buffer("Face").append(clock.now(), {{"Yaw", 20.0f * std::sin(phase)}, {"MouthOpen", 0.5f + 0.4f * std::sin(3 * phase)}},
                                  1.0f);
        set.buffer("Hands").append(clock.now(), {{"HandLeftAngleX", std::fmod(11.0f * frame, 360.0f) - 180.0f}}, 1.0f);
        clock.advance(16);
        const SourceParameters output = set.read(clock.now());
        if (frame % 7 == 3)
            kept.append({output, deepCopy(output)});

        const auto mergedIdById = [](SourceParameters into, const SourceParameters& from) {
            into = deepCopy(into);
            for (auto it = from.data().cbegin(); it != from.data().cend(); ++it)
                into.insert(it.key(), it.value());
            return into;
        };
        SourceParameters plain = previous;
        plain.merge(output);
        EXPECT_EQ(plain.data(), mergedIdById(previous, output).data()) << "frame " << frame;
        // A copy given an id of its own, or one taken away, no longer holds the output's ids.
        SourceParameters extended = previous;
        extended.insert("BrowYLeft", 0.25f);
        const SourceParameters extendedBefore = extended;
        extended.merge(output);
        EXPECT_EQ(extended.data(), mergedIdById(extendedBefore, output).data()) << "frame " << frame;
        if (!previous.isEmpty()) {
            EXPECT_TRUE(extended.contains("BrowYLeft"));
        }
        SourceParameters reduced = previous;
        reduced.remove("Yaw");
        const SourceParameters reducedBefore = reduced;
        reduced.merge(output);
        EXPECT_EQ(reduced.data(), mergedIdById(reducedBefore, output).data()) << "frame " << frame;
        previous = output;
    }
    ASSERT_FALSE(kept.isEmpty());
    for (const auto& [output, copy] : kept)
        EXPECT_EQ(output.data(), copy.data());
}

// An id the registry gets only after its source started pushing, and loses again, enters and
// leaves the outputs at the same reads whether a read refills an old table or fills a new one
// (its samples taken while it was registered are still read once it is gone).
TEST(SourceBufferReuse, AnIdRegisteredWhileItsSourcePushesReadsAlikeInRefilledTables)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    const QString custom = QStringLiteral("ReuseTestLateId");
    SourceAttributes::remove(custom);
    SourceBufferSet recycling, fresh;
    QList<SourceParameters> keptFresh;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 40) {
            ASSERT_TRUE(SourceAttributes::append({custom, "test", "", 10, -10, 0, false}));
        }
        if (frame == 110)
            SourceAttributes::remove(custom);
        const SourceParameters values{{"Yaw", float(frame % 9)}, {custom, 3.0f * std::sin(0.1f * float(frame))}};
        for (SourceBufferSet* set : {&recycling, &fresh})
            set->buffer("Plugin").append(clock.now(), values, 1.0f, SourceBuffer::Ids::RegisteredOnly);
        clock.advance(16);
        const SourceParameters a = recycling.read(clock.now());
        keptFresh.append(fresh.read(clock.now()));
        ASSERT_EQ(a.data(), keptFresh.last().data()) << "frame " << frame;
        if (frame < 40 || frame >= 110 + 70) {
            EXPECT_FALSE(a.contains(custom)) << "frame " << frame;
        } else if (frame < 110) {
            EXPECT_TRUE(a.contains(custom)) << "frame " << frame;
        }
    }
    SourceAttributes::remove(custom);
}

// Ids pushed together share one window until a push reaches only some of them; a push that
// goes back in time replaces the later samples of the ids it brings and no others.
TEST(SourceBufferReuse, APushBackInTimeForSomeIdsReadsAsIfEachWereAlone)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    const QList<SourceAttributes::Attribute> attributes = SourceAttributes::attributes().first(10);
    SourceBuffer together;
    std::vector<SourceBuffer> alone(std::size_t(attributes.size()));
    for (int push = 0; push < 70; ++push) {
        clock.advance(16);
        // Every fifth push comes again 8 ms earlier for the first four ids only.
        const bool back = push % 5 == 4;
        for (const std::int64_t time : back ? std::vector<std::int64_t>{clock.now(), clock.now() - 8}
                                            : std::vector<std::int64_t>{clock.now()}) {
            const bool some = time != clock.now();
            SourceParameters values;
            for (qsizetype i = 0; i < attributes.size() && (!some || i < 4); ++i) {
                const SourceAttributes::Attribute& a = attributes[i];
                const float value = a.min + (a.max - a.min) * (0.5f + 0.4f * std::sin(0.3f * float(push + int(time % 7)) + float(i)));
                values.insert(a.id, value);
                alone[std::size_t(i)].append(time, {{a.id, value}}, 1.0f);
            }
            together.append(time, values, 1.0f);
        }
        if (push < 20)
            continue;
        // Read no later than the back push, which ends the shared buffer there.
        for (const std::int64_t behind : {8, 13, 20, 40}) {
            const QHash<QString, WeightedValue> read = together.evaluate(clock.now() - behind);
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                const QString& id = attributes[i].id;
                const QHash<QString, WeightedValue> own = alone[std::size_t(i)].evaluate(clock.now() - behind);
                ASSERT_EQ(read.contains(id), own.contains(id)) << id.toStdString();
                EXPECT_EQ(read.value(id), own.value(id)) << id.toStdString() << " push " << push << " at " << behind;
            }
        }
    }
}
