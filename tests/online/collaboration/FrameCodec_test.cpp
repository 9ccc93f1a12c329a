#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QDateTime>
#include <gtest/gtest.h>

#include "online/collaboration/CommonData.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/FrameEncoder.h"
#include "online/collaboration/TrackingData.h"
#include "support/CaptureLog.h"
#include "tracking/SourceAttributes.h"

namespace {

using namespace Vexalo::Orvena::Viza;
using Collaboration::dequantize;
using Collaboration::FrameEncoder;
using Collaboration::FrameType;
using Collaboration::quantize;
using Collaboration::quantizeBetween;
using Collaboration::quantizeUnit;
using Collaboration::TrackingData;
using Vexalo::Orvena::Photon::FrameData;

QList<int> setBits(const QBitArray& bits)
{
    QList<int> out;
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            out << i;
    }
    return out;
}

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

CommonData floats(QList<float> values, quint8 revision = 0)
{
    CommonData frame;
    frame.type = FrameType::Tracking;
    frame.revision = revision;
    frame.floatValues = std::move(values);
    return frame;
}

TEST(Quantize, ClampsAndRoundTripsWithinHalfAStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value, minimum, maximum;
        qint16 step;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 1.0f, 32767}, {-1.0f, 0.0f, 1.0f, -32768}, {nan, 0.0f, 1.0f, -32768},
        {1.0f, 0.0f, 1.0f, 32767}, {0.0f, 0.0f, 1.0f, -32768},  {0.5f, 0.0f, 1.0f, -1},
        {3.0f, 2.0f, 2.0f, 32767}, {2.0f, 2.0f, 2.0f, -32768},  {1.0f, 2.0f, 2.0f, -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quantize(c.value, c.minimum, c.maximum), c.step)
            << c.value << " over " << c.minimum << ".." << c.maximum;
    const float a = -30.0f, b = 30.0f;
    for (float v : {-30.0f, -12.345f, 0.0f, 0.001f, 17.5f, 30.0f})
        EXPECT_NEAR(dequantize(quantize(v, a, b), a, b), v, (b - a) / 131070.0f + 1e-5f) << v;
}

TEST(Quantize, ManyAtOnceGiveTheSameStepsAsOneAtATime)
{
    // Every kind of value the single form handles, in runs long enough for the wide path and a
    // tail: out of range, infinite, NaN, empty and reversed ranges, halves on both sides of 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values, minimum, maximum;
    const float special[] = {nan, inf, -inf, 2.0f, -1.0f, 0.0f, 1.0f, 0.5f, 0.49999f, 1e-7f, -0.0f};
    const std::pair<float, float> ranges[] = {{0.0f, 1.0f}, {-30.0f, 30.0f}, {2.0f, 2.0f}, {1.0f, -1.0f},
                                              {-1e-6f, 1e-6f}, {0.0f, 10.0f}};
    for (const auto& [low, high] : ranges) {
        for (float v : special) {
            values.push_back(v);
            minimum.push_back(low);
            maximum.push_back(high);
        }
    }
    // Values whose step lands on or next to a half, found by walking the range finely.
    for (int k = 0; k <= 4000; ++k) {
        values.push_back(-30.0f + 60.0f * float(k) / 4000.0f + float(k % 7) * 1e-4f);
        minimum.push_back(-30.0f);
        maximum.push_back(30.0f);
    }
    std::vector<float> range(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        range[i] = maximum[i] - minimum[i];
    for (const std::size_t count : {values.size(), std::size_t(3), std::size_t(7), std::size_t(8), std::size_t(13)}) {
        std::vector<qint16> many(count, 12345);
        quantize(values.data(), minimum.data(), range.data(), many.data(), qsizetype(count));
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(many[i], quantize(values[i], minimum[i], maximum[i]))
                << values[i] << " over " << minimum[i] << ".." << maximum[i] << " at " << i << " of " << count;
        // The same ranges given by their ends.
        std::vector<qint16> between(count, 12345);
        quantizeBetween(values.data(), minimum.data(), maximum.data(), between.data(), qsizetype(count));
        EXPECT_EQ(between, many) << count;
        // The same values as opacities, over 0..1.
        std::vector<qint16> unit(count, 12345);
        quantizeUnit(values.data(), unit.data(), qsizetype(count));
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(unit[i], quantize(values[i], 0.0f, 1.0f)) << values[i] << " at " << i << " of " << count;
    }
    // Nothing is written past the last value.
    std::vector<qint16> guarded(9, 12345);
    quantize(values.data(), minimum.data(), range.data(), guarded.data(), 5);
    quantizeUnit(values.data(), guarded.data() + 5, 3);
    EXPECT_EQ(guarded[8], 12345);
}

TEST(TrackingData, NamesKeysAndFrames)
{
    TrackingData data;
    EXPECT_EQ(data.name(0), QStringLiteral("Yaw"));
    EXPECT_EQ(data.name(77), QStringLiteral("LipSyncMouthO"));
    for (int index : {78, -1}) {
        try {
            data.name(index);
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "No matching CameraParameters::Type");
        }
    }
    EXPECT_EQ(TrackingData::keyName(78), QStringLiteral("None"));
    EXPECT_EQ(TrackingData::keyName(18), QStringLiteral("ARKitEyeBlinkLeft"));
    EXPECT_EQ(TrackingData::keyName(70), QStringLiteral("LipSyncVolume"));
    EXPECT_THROW(data.setValue(78, 1.0f), std::out_of_range);

    QList<float> eighty;
    for (int i = 0; i < 80; ++i)
        eighty << static_cast<float>(i);
    EXPECT_EQ(TrackingData::fromCommonData(floats(eighty)).value(77), 77.0f);
    const TrackingData ten = TrackingData::fromCommonData(floats(eighty.mid(0, 10)));
    EXPECT_EQ(ten.value(9), 9.0f);
    EXPECT_EQ(ten.value(10), 0.0f);
}

TEST(TrackingFrame, AMissingValueGoesOutAsItsAttributesDefault)
{
    using Vexalo::Orvena::Framework::SourceAttributes;
    if (!SourceAttributes::isRegistered(QStringLiteral("EyeOpenLeft")))
        SourceAttributes::append({QStringLiteral("EyeOpenLeft"), QStringLiteral("test"), QString(), 1, 0, 1, false});
    // The wall clock may be set back a little while the test runs: a second's leeway.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 1000;
    const CommonData frame = Collaboration::makeTrackingFrame({{QStringLiteral("Yaw"), 12.5f}});
    EXPECT_GE(frame.time, before);
    EXPECT_LE(frame.time, QDateTime::currentMSecsSinceEpoch() + 1000);
    EXPECT_EQ(frame.type, FrameType::Tracking);
    EXPECT_EQ(frame.revision, 0);
    EXPECT_TRUE(frame.intValues.isEmpty());
    ASSERT_EQ(frame.floatValues.size(), 78);
    EXPECT_EQ(frame.floatValues[TrackingData::Yaw], 12.5f);
    EXPECT_EQ(frame.floatValues[TrackingData::EyeOpenLeft],
              SourceAttributes::attribute(QStringLiteral("EyeOpenLeft")).base);
    EXPECT_EQ(frame.floatValues[TrackingData::ARKitTongueOut], 0.0f);
}

// The encoder on one side and the receiver on the other, frame by frame.
TEST(FrameCodec, TheWindowWalksOverUnchangedFloatsAndTheReceiverCompletesAtTheLast)
{
    FrameEncoder encoder;
    CommonDataReceiver receiver;
    QList<float> values(78, 0.0f);
    values[40] = 0.75f;
    // The first frame: every non-zero value and the first window.
    FrameData first = encoder.encode(floats(values));
    EXPECT_EQ(setBits(first.floatChanges), range(0, 7) + QList<int>{40});
    EXPECT_EQ(first.intChanges.size(), 0);
    EXPECT_FALSE(receiver.apply(first)) << "the floats are not all in";
    const QList<QList<int>> windows{range(8, 15),  range(16, 23), range(24, 31),
                                    range(32, 39), range(40, 47), range(48, 55),
                                    range(56, 63), range(64, 71), range(0, 1) + range(72, 77)};
    for (qsizetype k = 0; k < windows.size(); ++k) {
        const FrameData record = encoder.encode(floats(values));
        EXPECT_EQ(setBits(record.floatChanges), windows[k]) << k;
        EXPECT_EQ(record.floatValues.size(), windows[k].size());
        // Complete with the record that brings position 77.
        EXPECT_EQ(receiver.apply(record), k >= 8) << k;
    }
    EXPECT_EQ(receiver.frame().floatValues, values);

    // A move of 2^-23 waits for the window; one of 2^-22 goes now.
    values[60] += std::ldexp(1.0f, -23) * 0.5f;
    values[61] = std::ldexp(1.0f, -22);
    const FrameData moved = encoder.encode(floats(values));
    EXPECT_EQ(setBits(moved.floatChanges), range(2, 9) + QList<int>{61});

    // Once complete, a record without bits changes only the time.
    FrameData empty;
    empty.type = 1;
    empty.time = 99;
    empty.floatChanges = QBitArray(78);
    EXPECT_TRUE(receiver.apply(empty));
    EXPECT_EQ(receiver.frame().time, 99);
}

// What counts as a change, in the blocks of eight and in the tail after them alike: a NaN always
// goes again, an equal infinity and a move within the epsilon wait for the window.
TEST(FrameCodec, FloatChangesAreTheSameInBlocksAndInTheTail)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QList<float> values(27, 1.0f);
    values[2] = nan;
    values[3] = inf;
    values[4] = 0.0f;
    values[17] = -inf;
    values[25] = nan;
    FrameEncoder encoder;
    encoder.encode(floats(values));
    struct Case
    {
        int at;
        float now;
        bool goes;
    };
    const Case cases[] = {
        {2, nan, true},        {3, inf, false}, {4, -0.0f, false}, {17, inf, true}, {20, 1.0f + 1e-8f, false},
        {21, 1.000001f, true}, {25, nan, true}, {26, 2.0f, true},
    };
    QList<int> expected = range(8, 15);
    for (const Case& c : cases) {
        values[c.at] = c.now;
        if (c.goes)
            expected << c.at;
    }
    std::sort(expected.begin(), expected.end());
    const FrameData record = encoder.encode(floats(values));
    EXPECT_EQ(setBits(record.floatChanges), expected);
    ASSERT_EQ(record.floatValues.size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const float sent = record.floatValues[k];
        const float want = values[expected[k]];
        EXPECT_TRUE(sent == want || (std::isnan(sent) && std::isnan(want))) << expected[k];
    }
}

TEST(FrameCodec, AThousandIntsSendTheWindowAndTheLargestChangesFirst)
{
    FrameEncoder encoder;
    CommonData frame;
    frame.type = FrameType::Model;
    frame.intValues = QList<qint16>(1000, 0);
    // 64 ints or fewer go whole.
    CommonData small = frame;
    small.intValues = QList<qint16>(64, 5);
    EXPECT_EQ(FrameEncoder().encode(small).intValues.size(), 64);

    encoder.encode(frame);
    // 500 changes outside the first windows, of growing size: 32767 included, ranked by the full
    // difference.
    for (int i = 0; i < 500; ++i)
        frame.intValues[500 + i] = static_cast<qint16>(i == 499 ? -32768 : i + 1);
    frame.intValues[500 + 499] = 32767;
    CommonDataReceiver receiver;
    const FrameData record = encoder.encode(frame);
    ASSERT_EQ(record.intValues.size(), 320);
    const QList<int> bits = setBits(record.intChanges);
    EXPECT_EQ(bits.mid(0, 64), range(64, 127));
    EXPECT_EQ(bits.mid(64), range(500 + 244, 999));
    // The rest follow in the next frames.
    int sent = 256;
    for (int k = 0; k < 2; ++k)
        sent += static_cast<int>(encoder.encode(frame).intValues.size()) - 64;
    EXPECT_GE(sent, 500);
}

TEST(FrameCodec, LengthAndRevisionChangesMakeTheReceiverCollectAgain)
{
    FrameEncoder encoder;
    CommonDataReceiver receiver;
    QList<float> values{1, 2, 3, 4};
    EXPECT_TRUE(receiver.apply(encoder.encode(floats(values, 3))));
    // A longer list: new positions compare with 0, the receiver waits for all of them.
    values << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 7.0f;
    FrameData grown = encoder.encode(floats(values, 3));
    EXPECT_EQ(setBits(grown.floatChanges), range(0, 7) + QList<int>{9});
    EXPECT_FALSE(receiver.apply(grown));
    EXPECT_TRUE(receiver.apply(encoder.encode(floats(values, 3))));
    EXPECT_EQ(receiver.frame().floatValues, values);
    // Shorter again: the cursor restarts inside the list.
    values.resize(3);
    EXPECT_EQ(setBits(encoder.encode(floats(values, 3)).floatChanges), range(0, 2));

    // The same values under a new revision (its low byte): complete only when all came again.
    CommonDataReceiver model;
    CommonData a;
    a.type = FrameType::Model;
    a.revision = 1;
    a.floatValues = QList<float>(16, 1.0f);
    FrameEncoder sender;
    // Every value differs from the 0 the encoder starts from: all go in the first record.
    EXPECT_TRUE(model.apply(sender.encode(a)));
    FrameData next = sender.encode(a);
    next.revision = 258;
    EXPECT_FALSE(model.apply(next));
    EXPECT_EQ(model.frame().revision, 2);
    EXPECT_EQ(model.frame().floatValues, a.floatValues) << "values stay until overwritten";
    next = sender.encode(a);
    next.revision = 2;
    EXPECT_TRUE(model.apply(next));
}

TEST(FrameCodec, SurplusValuesAreIgnoredAndTooFewDropTheRecord)
{
    CommonDataReceiver receiver;
    FrameData record;
    record.type = 1;
    record.time = 5;
    record.floatChanges = QBitArray(3, true);
    record.floatValues = {1, 2, 3, 4};
    EXPECT_TRUE(receiver.apply(record));
    EXPECT_EQ(receiver.frame().floatValues, (QList<float>{1, 2, 3}));

    FrameData shortRecord = record;
    shortRecord.time = 6;
    shortRecord.floatValues = {9};
    CaptureLog log;
    EXPECT_TRUE(receiver.apply(shortRecord));
    EXPECT_EQ(log.count(QtWarningMsg, "Fewer values than changes"), 1);
    EXPECT_EQ(receiver.frame().floatValues, (QList<float>{1, 2, 3}));
    EXPECT_EQ(receiver.frame().time, 5) << "nothing of the dropped record is kept";
}

// A sender that reuses one record for every frame sends what fresh records would carry, also
// when the lists grow and shrink under it (nothing of a longer earlier frame may linger).
TEST(FrameCodec, AReusedRecordCarriesWhatAFreshOneWould)
{
    FrameEncoder fresh;
    FrameEncoder reusing;
    FrameData reused;
    CommonData frame;
    frame.type = FrameType::Model;
    for (const int ints : {400, 400, 12, 0, 90, 700}) {
        SCOPED_TRACE(ints);
        frame.intValues.resize(ints);
        for (int i = 0; i < ints; ++i)
            frame.intValues[i] = static_cast<qint16>((i * 37 + ints) % 2000);
        frame.floatValues = QList<float>(ints / 10, 0.5f * static_cast<float>(ints));
        const FrameData expected = fresh.encode(frame);
        reusing.encode(frame, reused);
        EXPECT_EQ(reused.intChanges, expected.intChanges);
        EXPECT_EQ(reused.intValues, expected.intValues);
        EXPECT_EQ(reused.floatChanges, expected.floatChanges);
        EXPECT_EQ(reused.floatValues, expected.floatValues);
    }
}

} // namespace
