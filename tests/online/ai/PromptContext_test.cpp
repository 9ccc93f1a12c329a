// The announce text before the conversation, and the chat bubbles' model.
#include "online/ai/PromptContext.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "online/ai/AiChatHistoryModel.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::AiChatHistoryModel;
using Viza::AiUserProfile;

struct FixedClock
{
    FixedClock()
    {
        Viza::setPromptClock([] { return QDateTime(QDate(2025, 1, 31), QTime(14, 5), QTimeZone(9 * 3600)); });
    }
    ~FixedClock() { Viza::setPromptClock({}); }
};

TEST(PromptContext, AnEmptyProfile)
{
    FixedClock clock;
    const QStringList lines = Viza::buildPromptContext({}).split(QLatin1Char('\n'));
    const QStringList rules = Viza::referenceInfoText().split(QLatin1Char('\n'));
    EXPECT_EQ(Viza::referenceInfoText().size(), 934);
    ASSERT_EQ(rules.size(), 16);
    EXPECT_EQ(rules.value(15),
              QStringLiteral("- Assertions that presuppose memory, such as \"Last time you said ...\"."));
    ASSERT_EQ(lines.size(), 1 + 16 + 5);
    EXPECT_EQ(lines.first(), QStringLiteral("<announce>"));
    EXPECT_EQ(lines.mid(1, 16), rules);
    EXPECT_EQ(lines.mid(17), QStringList({"", "[Context] Date: 2025/01/31, Time: 14:05 UTC+9", "",
                                          "From here, continue the conversation as usual.", "</announce>"}));
}

TEST(PromptContext, TheUsersProfileBlock)
{
    FixedClock clock;
    AiUserProfile profile;
    profile.nicknames = {"Taro"};
    profile.likes = {"cats", "tea"};
    profile.hobbies = {" "};
    profile.custom = {{"job", "streamer"}, {"x", ""}, {"\x01\x02", "ignored"}};
    const QString text = Viza::buildPromptContext(profile);
    EXPECT_TRUE(
        text.contains(QStringLiteral("UTC+9\n\n[User Profile]\nNickname: Taro\nLikes: cats, tea\njob: streamer\n\n"
                                     "From here, continue")))
        << text.toStdString();

    AiUserProfile onlyEmpty;
    onlyEmpty.custom = {{"x", ""}};
    EXPECT_FALSE(Viza::buildPromptContext(onlyEmpty).contains(QStringLiteral("[User Profile]")));
    EXPECT_TRUE(Viza::profileLines(onlyEmpty).isEmpty());
}

TEST(PromptContext, ProfileTextsBecomeOneLine)
{
    const struct
    {
        const char* text;
        const char* clean;
    } rows[] = {{"a\tb\nc", "a b c"},
                {"  spaced   out  ", "spaced out"},
                {"x\x7fy", "x y"},
                {"\r\n\x1f", ""},
                {"line\u2028sep\u2029par\u0085nel", "line sep par nel"}};
    for (const auto& row : rows)
        EXPECT_EQ(Viza::sanitizeProfileText(QString::fromUtf8(row.text)), QString::fromUtf8(row.clean)) << row.text;
    QStringList lines;
    Viza::appendProfileLine(lines, QStringLiteral("Likes"), {" ", "\t"});
    Viza::appendProfileLine(lines, QStringLiteral("Hobbies"), {});
    EXPECT_TRUE(lines.isEmpty());
    Viza::appendProfileLine(lines, QStringLiteral("Likes"), {"tea", " ", "cats\n"});
    EXPECT_EQ(lines, QStringList({"Likes: tea, cats"}));
}

TEST(PromptContext, TheZoneOfTheContextLine)
{
    const QDateTime now(QDate(2025, 1, 31), QTime(14, 5));
    const struct
    {
        int offset;
        const char* zone;
    } rows[] = {{9 * 3600, "UTC+9"},           {0, "UTC+0"},    {-(3 * 3600 + 1800), "UTC-3:30"},
                {5 * 3600 + 2700, "UTC+5:45"}, {3600, "UTC+1"}, {-8 * 3600, "UTC-8"},
                {3600 + 59, "UTC+1"}};
    for (const auto& row : rows)
        EXPECT_EQ(Viza::contextLine(now, row.offset),
                  QStringLiteral("[Context] Date: 2025/01/31, Time: 14:05 ") + QLatin1String(row.zone))
            << row.offset;
}

TEST(AiChatHistoryModel, RowsRolesAndTheirSignals)
{
    AiChatHistoryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.objectName(), QStringLiteral("AI Chat History"));
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{256, "role"}, {257, "content"}, {258, "timestamp"}}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setLastContent(QStringLiteral("nothing"));
    model.clear();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(model.lastIsAssistant());

    const QDateTime before = QDateTime::currentDateTime();
    model.append(QStringLiteral("user"), QStringLiteral("hi"));
    model.appendEmptyAssistant();
    EXPECT_TRUE(model.lastIsAssistant());
    model.setLastContent(QStringLiteral("hello"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>({257}));
    const QModelIndex answer = model.index(1);
    EXPECT_EQ(model.data(answer, Qt::DisplayRole), QVariant(QStringLiteral("hello")));
    EXPECT_EQ(model.data(answer, 257), QVariant(QStringLiteral("hello")));
    EXPECT_EQ(model.data(answer, 256), QVariant(QStringLiteral("assistant")));
    EXPECT_GE(model.data(answer, 258).toDateTime(), before);
    EXPECT_FALSE(model.data(answer, 259).isValid());
    EXPECT_FALSE(model.data(model.index(0).siblingAtRow(5), 257).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);

    model.clear();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
