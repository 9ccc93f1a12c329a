#include <gtest/gtest.h>

#include "online/update/ElevatedStart.h"

using Vexalo::Orvena::MaintenanceTool::elevatedArguments;

TEST(ElevatedStart, EveryValueStaysInsideItsOwnLiteral)
{
    struct Case
    {
        const char* what;
        QString program;
        QStringList arguments;
        QString programText;
        QString argumentText;
    } cases[] = {
        {"a path with spaces",
         "C:/Program Files/orvena VIZA/maintenancetool.exe",
         {"install", "pkg.a"},
         "'C:/Program Files/orvena VIZA/maintenancetool.exe'",
         R"t('"install"','"pkg.a"')t"},
        {"a name with an apostrophe", "tool", {"install", "it's"}, "'tool'", R"t('"install"','"it''s"')t"},
        {"an expansion in the repository",
         "C:/$(calc)/tool",
         {"--set-temp-repository", "$(Remove-Item x)"},
         "'C:/$(calc)/tool'",
         R"t('"--set-temp-repository"','"$(Remove-Item x)"')t"},
        {"a closing attempt", "tool", {"a'; Stop-Computer; '"}, "'tool'", R"t('"a''; Stop-Computer; ''"')t"},
        {"a double quote", "tool", {"say \"hi\""}, "'tool'", R"t('"say \"hi\""')t"},
    };
    for (const Case& c : cases) {
        const QStringList arguments = elevatedArguments(c.program, c.arguments);
        ASSERT_EQ(arguments.size(), 9) << c.what;
        EXPECT_EQ(arguments.mid(0, 2), QStringList({"-Command", "Start-Process"})) << c.what;
        EXPECT_EQ(arguments[2], c.programText) << c.what;
        EXPECT_EQ(arguments[3], c.argumentText) << c.what;
        EXPECT_EQ(arguments.mid(4), QStringList({"-Verb", "runAs", "-Wait", "-WindowStyle", "hidden"})) << c.what;
        // Outside the literals only the separators remain: every apostrophe inside is doubled.
        QString outside;
        bool inside = false;
        const QString text = arguments[3];
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\'') {
                if (inside && i + 1 < text.size() && text[i + 1] == u'\'') {
                    ++i;
                    continue;
                }
                inside = !inside;
                continue;
            }
            if (!inside)
                outside += text[i];
        }
        EXPECT_FALSE(inside) << c.what;
        EXPECT_EQ(outside, QString(c.arguments.size() - 1, u',')) << c.what;
    }
}
