#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "online/collaboration/FrameEncoder.h"
#include "online/collaboration/VexaloData.h"
#include "support/CaptureLog.h"
#include "tracking/TrackingClock.h"

namespace {

using Vexalo::Orvena::Viza::CommonData;
using Vexalo::Orvena::Viza::Collaboration::FrameType;
using Vexalo::Orvena::Viza::Collaboration::VexaloData;
using Vexalo::Orvena::Framework::TrackingClock;

void fill(VexaloData& state, int parameters, int parts, int itemCount)
{
    state.revision = 9;
    for (int i = 0; i < parameters; ++i)
        state.parameterValues.append(static_cast<qint16>(i * 100 - 32768));
    for (int i = 0; i < parts; ++i)
        state.partOpacities.append(static_cast<qint16>(32767 - i));
    state.matrix[3] = 0.25f;
    for (int k = 0; k < itemCount; ++k) {
        VexaloData::ItemState item;
        item.id = static_cast<qint16>(10000 + k);
        item.order = static_cast<qint16>(k - 1);
        item.flags = VexaloData::Visible | (k ? VexaloData::MirrorX : 0);
        item.parameterValues = {static_cast<qint16>(k), 7};
        item.partOpacities = k % 2 ? QList<qint16>{} : QList<qint16>{1, 2, 3};
        item.matrix[12] = static_cast<float>(k);
        state.items.append(item);
    }
}

void expectSame(const VexaloData& read, const VexaloData& written)
{
    EXPECT_EQ(read.revision, written.revision);
    EXPECT_EQ(read.parameterValues, written.parameterValues);
    EXPECT_EQ(read.partOpacities, written.partOpacities);
    EXPECT_EQ(read.matrix, written.matrix);
    ASSERT_EQ(read.items.size(), written.items.size());
    for (qsizetype k = 0; k < read.items.size(); ++k) {
        EXPECT_EQ(read.items[k].id, written.items[k].id);
        EXPECT_EQ(read.items[k].order, written.items[k].order);
        EXPECT_EQ(read.items[k].flags, written.items[k].flags);
        EXPECT_EQ(read.items[k].parameterValues, written.items[k].parameterValues);
        EXPECT_EQ(read.items[k].partOpacities, written.items[k].partOpacities);
        EXPECT_TRUE(read.items[k].hasPartOpacities);
        EXPECT_EQ(read.items[k].matrix, written.items[k].matrix);
    }
}

TEST(ModelState, WrittenStatesReadBackWhole)
{
    struct Case
    {
        const char* name;
        int parameters, parts, items;
    };
    for (const Case& c : {Case{"no parts", 5, 0, 2}, Case{"no items", 3, 4, 0}, Case{"ten items", 40, 12, 10}}) {
        SCOPED_TRACE(c.name);
        VexaloData written;
        fill(written, c.parameters, c.parts, c.items);
        const CommonData frame = written.toCommonData();
        EXPECT_EQ(frame.type, FrameType::Model);
        EXPECT_EQ(frame.revision, 9);
        EXPECT_EQ(frame.floatValues.size(), 16 * (1 + c.items));
        CaptureLog log;
        expectSame(VexaloData(frame), written);
        EXPECT_FALSE(log.has(QtWarningMsg, "Failed to convert"));
    }
}

TEST(ModelState, MissingPartSectionsAndSurplusValuesAreNoFailure)
{
    VexaloData written;
    fill(written, 2, 2, 3);
    CommonData frame = written.toCommonData();
    // Without the trailing part-opacity sections (1 + 3, 1 + 0, 1 + 3 integers).
    frame.intValues.resize(frame.intValues.size() - 9);
    const VexaloData bare(frame);
    ASSERT_EQ(bare.items.size(), 3);
    for (const VexaloData::ItemState& item : bare.items) {
        EXPECT_FALSE(item.hasPartOpacities);
        EXPECT_TRUE(item.partOpacities.isEmpty());
    }
    // Values past the end of both streams are ignored.
    CommonData longer = written.toCommonData();
    longer.intValues << 1 << 2 << 3;
    longer.floatValues << 4.0f;
    expectSame(VexaloData(longer), written);
}

TEST(ModelState, MalformedStreamsGiveTheEmptiedState)
{
    VexaloData written;
    fill(written, 4, 2, 2);
    const CommonData good = written.toCommonData();
    struct Case
    {
        const char* name;
        std::function<void(CommonData&)> damage;
    };
    const Case cases[] = {
        {"stream ends inside a list", [](CommonData& f) { f.intValues.resize(3); }},
        {"a count of -1", [](CommonData& f) { f.intValues[0] = -1; }},
        {"a count past the stream", [](CommonData& f) { f.intValues[0] = 32000; }},
        {"an item count of -1", [](CommonData& f) { f.intValues[1 + 4 + 1 + 2] = -1; }},
        {"no item matrix", [](CommonData& f) { f.floatValues.resize(20); }},
        {"no model matrix", [](CommonData& f) { f.floatValues.resize(15); }},
        {"an entry cut short", [](CommonData& f) { f.intValues.resize(4 + 1 + 2 + 1 + 1 + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommonData frame = good;
        c.damage(frame);
        CaptureLog log;
        const VexaloData read(frame);
        EXPECT_EQ(log.count(QtWarningMsg, "Failed to convert CommonData to VexaloData!!"), 1);
        EXPECT_TRUE(read.parameterValues.isEmpty());
        EXPECT_TRUE(read.partOpacities.isEmpty());
        EXPECT_EQ(read.matrix, VexaloData::identity);
        EXPECT_TRUE(read.items.isEmpty());
        EXPECT_EQ(read.revision, 9);
    }
}

// The frame as peers read it, value for value: the model's two lists, each entry's head and
// values, then the entries' part opacities; the model's matrix and the entries' after it. It is
// stamped by the tracking clock, and the encoder's first record of it carries every int and the
// floats that are not zero beside its first window.
TEST(ModelState, TheFrameKeepsItsLayoutAndTheTrackingClocksTime)
{
    const TrackingClock::Source previous = TrackingClock::setSource([] { return std::int64_t{17'000'000'123'456}; });
    VexaloData state;
    state.revision = 3;
    state.parameterValues = {-32768, 5};
    state.partOpacities = {32767};
    state.matrix[3] = 0.5f;
    VexaloData::ItemState picture;
    picture.id = 20001;
    picture.order = -2;
    picture.flags = VexaloData::Visible | VexaloData::MirrorY;
    picture.parameterValues = {7};
    picture.partOpacities = {1, 2};
    picture.matrix[12] = 2.0f;
    VexaloData::ItemState hidden;
    hidden.id = 10003;
    hidden.order = 4;
    hidden.flags = 0;
    state.items = {picture, hidden};

    const CommonData frame = state.toCommonData();
    TrackingClock::setSource(previous);
    EXPECT_EQ(frame.time, 1'700'000'012);
    EXPECT_EQ(frame.type, FrameType::Model);
    EXPECT_EQ(frame.revision, 3);
    EXPECT_EQ(frame.intValues,
              (QList<qint16>{2, -32768, 5, 1, 32767, 2, 20001, -2, 5, 1, 7, 10003, 4, 0, 0, 2, 1, 2, 0}));
    QList<float> floats;
    for (const std::array<float, 16>* m : {&state.matrix, &picture.matrix, &hidden.matrix})
        floats.append(QList<float>(m->cbegin(), m->cend()));
    ASSERT_EQ(floats.size(), 48);
    EXPECT_EQ(floats[3], 0.5f);
    EXPECT_EQ(floats[16 + 12], 2.0f);
    EXPECT_EQ(frame.floatValues, floats);

    Vexalo::Orvena::Viza::Collaboration::FrameEncoder encoder;
    const Vexalo::Orvena::Photon::FrameData record = encoder.encode(frame);
    EXPECT_EQ(record.time, 1'700'000'012);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.revision, 3);
    EXPECT_EQ(record.intChanges, QBitArray(19, true));
    EXPECT_EQ(record.intValues, frame.intValues);
    QList<int> sent;
    for (int i = 0; i < record.floatChanges.size(); ++i) {
        if (record.floatChanges.testBit(i))
            sent << i;
    }
    EXPECT_EQ(sent, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 15, 16, 21, 26, 28, 31, 32, 37, 42, 47}));
    EXPECT_EQ(record.floatValues,
              (QList<float>{1, 0, 0, 0.5f, 0, 1, 0, 0, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1}));
}

} // namespace
