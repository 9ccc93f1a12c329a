#include "qtex/ShownText.h"

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::QtEx::shownLine;
using Vexalo::Orvena::QtEx::shownLineLimit;
using Vexalo::Orvena::QtEx::shownParagraph;
using Vexalo::Orvena::QtEx::shownParagraphLimit;

QString withNul(const char16_t* before, const char16_t* after)
{
    return QString::fromUtf16(before) + QChar(u'\0') + QString::fromUtf16(after);
}

// What a participant, a plug-in or a catalogue might call itself, and what is shown of it.
TEST(ShownText, NamesShowOnOneLineWithoutControlsOrDirectionChanges)
{
    struct Row
    {
        const char* what;
        QString name;
        QString line;      // shownLine
        QString paragraph; // shownParagraph
    };
    const QString plain = QStringLiteral("Nori の モデル (1) #2 ✨");
    const Row rows[] = {
        {"plain text as it is", plain, plain, plain},
        {"spaces as they are", u"  two  spaces "_qs, u"  two  spaces "_qs, u"  two  spaces "_qs},
        {"line breaks and NUL", withNul(u"line1\nline2\r\n", u"nul"), u"line1 line2 nul"_qs, u"line1\nline2\nnul"_qs},
        {"every kind of break", u"a\rb\u0085c\u2028d\u2029e\u000Bf\u000Cg"_qs, u"a b c d e f g"_qs,
         u"a\nb\nc\nd\ne\nf\ng"_qs},
        {"breaks around the text", u"\r\n\r\nname\n\n"_qs, u"name"_qs, u"name"_qs},
        {"a tab", u"a\tb"_qs, u"a b"_qs, u"a b"_qs},
        {"a break beside a space", u"a \nb"_qs, u"a b"_qs, u"a \nb"_qs},
        {"other controls", u"a\u0001\u001B[31mb\u007F\u009Bc"_qs, u"a[31mbc"_qs, u"a[31mbc"_qs},
        {"right-to-left override", u"\u202Eevil"_qs, u"evil"_qs, u"evil"_qs},
        {"every direction change", u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck"_qs,
         u"abcdefghijk"_qs, u"abcdefghijk"_qs},
        {"right-to-left text itself", u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"_qs,
         u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"_qs,
         u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"_qs},
        {"joined emoji and a keycap", u"\U0001F469\u200D\U0001F469\u200D\U0001F467 1\uFE0F\u20E3"_qs,
         u"\U0001F469\u200D\U0001F469\u200D\U0001F467 1\uFE0F\u20E3"_qs,
         u"\U0001F469\u200D\U0001F469\u200D\U0001F467 1\uFE0F\u20E3"_qs},
        {"a letter with two accents", u"Vie\u0302\u0323t"_qs, u"Vie\u0302\u0323t"_qs, u"Vie\u0302\u0323t"_qs},
        {"a tower of marks", u"Z\u0300\u0301\u0302\u0303\u0304\u0305\u0306\u0307o"_qs, u"Z\u0300\u0301\u0302\u0303o"_qs,
         u"Z\u0300\u0301\u0302\u0303o"_qs},
        {"a tower of marks behind a joiner", u"Z\u0300\u0301\u0302\u200D\u0303\u0304\u0305"_qs,
         u"Z\u0300\u0301\u0302\u200D\u0303"_qs, u"Z\u0300\u0301\u0302\u200D\u0303"_qs},
        {"a lone surrogate", u"a"_qs + QChar(0xD800) + u"b"_qs, u"a\uFFFDb"_qs, u"a\uFFFDb"_qs},
        {"nothing shown", withNul(u"\n\u202E\r\n", u"\u2066"), QString(), QString()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(shownLine(row.name), row.line) << row.what;
        EXPECT_EQ(shownParagraph(row.name), row.paragraph) << row.what;
    }
}

TEST(ShownText, LongTextIsCutAtACharacterWithAnEllipsis)
{
    struct Row
    {
        const char* what;
        QString text;
        qsizetype limit;
        QString shown;
    };
    const QString pair = u"\U0001F600"_qs;
    const Row rows[] = {
        {"exactly the limit", QString(8, u'x'), 8, QString(8, u'x')},
        {"one more", QString(9, u'x'), 8, QString(7, u'x') + u'…'},
        {"a pair at the cut", QString(6, u'x') + pair + pair, 8, QString(6, u'x') + u'…'},
        {"a pair up to the limit", QString(6, u'x') + pair, 8, QString(6, u'x') + pair},
        {"spaces before the cut", u"abc     defgh"_qs, 8, u"abc…"_qs},
        {"controls are not counted", QString(20, u'\u202E') + QString(8, u'x'), 8, QString(8, u'x')},
    };
    for (const Row& row : rows)
        EXPECT_EQ(shownLine(row.text, row.limit), row.shown) << row.what;

    // A name of 60,000 characters, with line breaks among them.
    const QString huge = u"name\n"_qs.repeated(12000);
    const QString line = shownLine(huge);
    EXPECT_LE(line.size(), shownLineLimit);
    EXPECT_GT(line.size(), shownLineLimit - 8);
    EXPECT_TRUE(line.endsWith(u'…'));
    EXPECT_FALSE(line.contains(u'\n'));
    const QString paragraph = shownParagraph(huge);
    EXPECT_LE(paragraph.size(), shownParagraphLimit);
    EXPECT_TRUE(paragraph.endsWith(u'…'));
}

} // namespace
