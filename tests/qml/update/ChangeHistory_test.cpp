#include <gtest/gtest.h>

#include "qml/update/ChangeHistory.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza::Qml;

TEST(ChangeHistory, TheLanguageChoosesPageAndPattern)
{
    struct Case
    {
        const char* language;
        const char* url;
    } cases[] = {
        {"ja", "https://notes.example/manual/history/"},
        {"en", "https://notes.example/en/manual/history/"},
        {"ja_JP", "https://notes.example/en/manual/history/"},
        {"zh", "https://notes.example/en/manual/history/"},
        {"", "https://notes.example/en/manual/history/"},
    };
    const QString page = "<h2>2.8.0 Windows</h2><ul><li>A</li></ul><p>過去の更新情報は<a>here</a></p>"
                         "<h2>2.8.0 Windows</h2><ul><li>B</li></ul><p class=\"x\">Click <a>here</a></p>";
    for (const Case& c : cases) {
        EXPECT_EQ(changeHistoryUrl("https://notes.example/", c.language), c.url) << c.language;
        EXPECT_EQ(extractChangeHistory(page, c.language),
                  QString(c.language) == "ja" ? "<ul><li>A</li></ul>"
                                              : "<ul><li>A</li></ul><p>過去の更新情報は<a>here</a></p><h2>2.8.0 Windows</h2><ul><li>B</li></ul>")
            << c.language;
    }
}

TEST(ChangeHistory, TheFirstWindowsSectionUpToItsPastUpdatesParagraph)
{
    struct Case
    {
        const char* what;
        QString page;
        QString notes;
    } cases[] = {
        {"two sections",
         "<h2>macOS</h2><p>m</p><p>Click</p><h2>v2 Windows</h2>\n<p>new</p>\n<p id=\"past\">Click here</p>"
         "<h2>v1 Windows</h2><p>old</p><p>Click</p>",
         "\n<p>new</p>\n"},
        {"no past-updates paragraph", "<h2>v2 Windows</h2><p>new</p>", ""},
        {"a changed heading", "<h3>v2 Windows</h3><p>new</p><p>Click</p>", ""},
        {"a paragraph that only starts like it", "<h2>Windows</h2><p>a</p><pre>Click</pre><p>Click</p>",
         "<p>a</p><pre>Click</pre>"},
        {"an empty page", "", ""},
    };
    for (const Case& c : cases) {
        CaptureLog capture;
        EXPECT_EQ(extractChangeHistory(c.page, "en"), c.notes) << c.what;
        EXPECT_EQ(capture.has(QtWarningMsg, "failed to extract update history: the page structure may have changed"),
                  c.notes.isEmpty())
            << c.what;
    }
}

TEST(ChangeHistory, OnlyHarmlessFormattingIsShown)
{
    struct Case
    {
        const char* what;
        QString html;
        QString shown;
    } cases[] = {
        {"formatting stays", "<h3>New</h3><p>A <b>bold</b> and <i>it</i><br>line</p><ol><li>x</li></ol>",
         "<h3>New</h3><p>A <b>bold</b> and <i>it</i><br />line</p><ol><li>x</li></ol>"},
        {"attributes go", "<p class=\"a\" style=\"color:red\" onclick=\"x()\">t</p>", "<p>t</p>"},
        {"scripts and styles go with their content", "a<script>alert('<p>')</script><style>p{}</style>b", "ab"},
        {"a script in capitals", "a<SCRIPT type=x>bad()</SCRIPT>b", "ab"},
        {"images and frames go", "<img src=\"https://x/y.png\"><iframe src=\"https://x\">in</iframe>z", "z"},
        {"an https link keeps its address", "<a href=\"https://orvena.example/a?b=1&amp;c=2\" target=_blank>l</a>",
         "<a href=\"https://orvena.example/a?b=1&amp;c=2\">l</a>"},
        {"other links lose it", "<a href=\"javascript:alert(1)\">j</a><a href='file:///etc/passwd'>f</a><a href=http://x>h</a>",
         "<a>j</a><a>f</a><a>h</a>"},
        {"a quote cannot leave the attribute", "<a href='https://x.example/\"><script>'>q</a>",
         "<a>q</a>"},
        {"other elements leave their text", "<div><span>s</span><table><tr><td>t</td></tr></table></div>", "st"},
        {"comments go", "a<!-- <script>x</script> -->b", "ab"},
        {"a lone angle bracket stays text", "1 < 2", "1 &lt; 2"},
        {"a tag that never ends ends the notes", "<p>a</p><p class=\"x", "<p>a</p>"},
        {"nested dropped elements", "<svg><svg></svg>inside</svg>after", "after"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizeChangeHistory(c.html), c.shown) << c.what;
}
