#include <QList>
#include <gtest/gtest.h>

#include "core/scene/SceneIds.h"

using namespace Vexalo::Orvena::Viza;

namespace {

struct ParseCase
{
    const char* text;
    qint64 model;
    qint64 image;
    // The scene-object parse: the number and whether it is tagged as an image.
    qint64 object;
    bool imageTag;
};

constexpr qint64 none = -1;

} // namespace

TEST(SceneIds, TextParsesIntoIdsOfItsKindOnly)
{
    const ParseCase cases[] = {
        {"10000", 10000, none, 10000, false},
        {"19999", 19999, none, 19999, false},
        {"20000", none, 20000, 20000, true},
        {"29999", none, 29999, 29999, true},
        {"9999", none, none, none, false},
        {"30000", none, none, none, false},
        {"", none, none, none, false},
        {"abc", none, none, none, false},
        {"-10000", none, none, none, false},
        {"Model_0", 10000, none, 10000, false},
        {"Model_9999", 19999, none, 19999, false},
        {"Image_5", none, 20005, 20005, true},
        {"Model_", none, none, none, false},
        {"Model_x", none, none, none, false},
        {"model_1", none, none, none, false},
        {"Model_1_2", none, none, none, false},
        {"_1", none, none, none, false},
        // The text form's number is not bounded by the parse: the range rules refuse it after.
        {"Model_10000", 20000, none, none, false},
        {"Image_10000", none, 30000, none, false},
        {"Model_99999999999999999999", none, none, none, false},
        {"Scene_1", none, none, none, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(parseModelId(text), c.model);
        EXPECT_EQ(parseImageId(text), c.image);
        const SceneObjectId parsed = parseSceneObjectId(text);
        EXPECT_EQ(qint64(parsed.id), c.object);
        EXPECT_EQ(parsed.kind, c.imageTag ? 1 : 0);
    }
}

TEST(SceneIds, TextFormsShowTheOffsetWithinTheKindsRange)
{
    const struct
    {
        QString (*form)(qint64);
        qint64 id;
        const char* text;
    } cases[] = {
        {&sceneIdText, 0, "Scene_0"},       {&sceneIdText, 9999, "Scene_9999"},
        {&sceneIdText, 10000, "Scene_Invalid"}, {&sceneIdText, -1, "Scene_Invalid"},
        {&modelIdText, 10000, "Model_0"},   {&modelIdText, 19999, "Model_9999"},
        {&modelIdText, 9999, "Model_Invalid"}, {&modelIdText, 20000, "Model_Invalid"},
        {&imageIdText, 20000, "Image_0"},   {&imageIdText, 29999, "Image_9999"},
        {&imageIdText, 19999, "Image_Invalid"}, {&imageIdText, 30000, "Image_Invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.form(c.id), QString::fromLatin1(c.text));
    EXPECT_EQ(sceneObjectIdText(modelObjectId(10007)), "Model_7");
    EXPECT_EQ(sceneObjectIdText(imageObjectId(20007)), "Image_7");
}

TEST(SceneIds, TextFormAndParseAgreeOverTheWholeRanges)
{
    for (qint64 n = firstModelId; n < firstImageId; ++n) {
        ASSERT_EQ(parseModelId(modelIdText(n)), n);
        ASSERT_EQ(parseSceneObjectId(modelIdText(n)), modelObjectId(n));
    }
    for (qint64 n = firstImageId; n < idRangeEnd; ++n) {
        ASSERT_EQ(parseImageId(imageIdText(n)), n);
        ASSERT_EQ(parseSceneObjectId(imageIdText(n)).kind, 1);
    }
}

TEST(SceneIds, IdsCompareByNumberAndTheInvalidIdNamesNothing)
{
    // The kinds' ranges do not overlap, so the number alone decides.
    EXPECT_EQ(modelObjectId(20000), imageObjectId(20000));
    EXPECT_NE(modelObjectId(10000), modelObjectId(10001));
    EXPECT_EQ(QList<SceneObjectId>({imageObjectId(20001)}).indexOf(modelObjectId(20001)), 0);

    const SceneObjectId& invalid = invalidObjectId();
    EXPECT_EQ(invalid.kind, 0);
    EXPECT_EQ(qint64(invalid.id), -1);
    EXPECT_FALSE(isValidObjectId(invalid));
    EXPECT_TRUE(isValidObjectId(modelObjectId(19999)));
    EXPECT_FALSE(isValidObjectId(modelObjectId(20000)));
    EXPECT_TRUE(isValidObjectId(imageObjectId(20000)));
    EXPECT_FALSE(isValidObjectId(imageObjectId(10000)));
}
