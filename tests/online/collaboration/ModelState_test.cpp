#include <gtest/gtest.h>

#include "online/collaboration/VexaloData.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::Viza::CommonData;
using Vexalo::Orvena::Viza::Collaboration::FrameType;
using Vexalo::Orvena::Viza::Collaboration::VexaloData;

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

} // namespace
