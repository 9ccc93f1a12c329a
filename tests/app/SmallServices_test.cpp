// The application-wide services the live core owns: its own clipboard, the default font and the
// "livecore" image provider.
#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <QRawFont>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/Clipboard.h"
#include "app/FontManager.h"
#include "app/ImageProvider.h"
#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Viza;

TEST(Clipboard, SignalsOnlyWhenTheBytesChange)
{
    Clipboard clipboard;
    QSignalSpy changed(&clipboard, &Clipboard::vizaJsonChanged);
    const struct
    {
        QByteArray bytes;
        int emitted;
    } steps[] = {
        {QByteArray(), 0},        // empty into empty
        {"{\"a\":1}", 1},         // a document
        {"{\"a\":1}", 0},         // the same document again
        {"{\"a\":2}", 1},         // same length, other content
        {QByteArray(""), 1},      // cleared
        {QByteArray(), 0},        // a null array equals the empty one
    };
    for (const auto& step : steps) {
        changed.clear();
        clipboard.setVizaJson(step.bytes);
        EXPECT_EQ(changed.count(), step.emitted) << step.bytes.constData();
        EXPECT_EQ(clipboard.vizaJson(), step.bytes);
    }
}

TEST(Clipboard, LeavesTheSystemClipboardAlone)
{
    Clipboard clipboard;
    clipboard.setVizaJson("{\"model\":true}");
    ASSERT_NE(QGuiApplication::clipboard(), nullptr);
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("{\"model\":true}"));
}

TEST(FontManager, MakesTheBundledFamilyTheDefaultAndLogsOnlyAChange)
{
    const QFont before = QGuiApplication::font();
    {
        FrameworkTest::LogCapture log;
        FontManager fonts;
        EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Noto Sans JP"));
        EXPECT_EQ(log.count(QtInfoMsg, "Font changed from"), before.family() == "Noto Sans JP" ? 0 : 1);

        log.clear();
        fonts.setFont(QStringLiteral("Noto Sans JP"));
        EXPECT_TRUE(log.all().empty());

        fonts.setFont(QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(log.contains(QtInfoMsg, "Font changed from \"Noto Sans JP\" to \"DejaVu Sans\""));
        EXPECT_TRUE(log.contains(QtDebugMsg, "Font not found in application resources: \"DejaVu Sans\""));
        EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_FALSE(QGuiApplication::font().italic());
    }
    QGuiApplication::setFont(before);
}

// The family is the program's own: its faces come from the resources, whatever fonts the system
// has, and cover the interface's kana and kanji in both weights.
TEST(FontManager, RegistersBothCompiledInFacesOfTheFamily)
{
    const QFont before = QGuiApplication::font();
    {
        FontManager fonts;
        EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Sans JP")));
        const QStringList styles = QFontDatabase::styles(QStringLiteral("Noto Sans JP"));
        EXPECT_TRUE(styles.contains(QStringLiteral("Regular"))) << styles.join(u',').toStdString();
        EXPECT_TRUE(styles.contains(QStringLiteral("Bold"))) << styles.join(u',').toStdString();
        for (const bool bold : {false, true}) {
            QFont font(QStringLiteral("Noto Sans JP"));
            font.setBold(bold);
            const QFontInfo matched(font);
            EXPECT_EQ(matched.family(), QStringLiteral("Noto Sans JP"));
            EXPECT_EQ(matched.bold(), bold);
            const QRawFont raw = QRawFont::fromFont(font);
            for (const char16_t c : {u'A', u'\u00e9', u'\u3042', u'\u30a2', u'\u6f22', u'\uff01'}) {
                EXPECT_TRUE(raw.supportsCharacter(QChar(c))) << int(c) << (bold ? " bold" : "");
            }
        }
    }
    QGuiApplication::setFont(before);
}

// The glyph indexes of the text as the interface draws it in FONT, fallbacks included; index
// 0 is the empty box a font shows for a character no font on the machine has.
QList<quint32> drawnGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs.append(run.glyphIndexes());
    return glyphs;
}

// The options' language list names each language in its own script; the interface font has
// Latin, kana and kanji only, so Hangul, Thai and Chinese come from the system's fonts (the
// packages the program installs), and none of them may show as boxes.
TEST(FontManager, TheLanguageListDrawsEveryLanguageInItsOwnScript)
{
    const QFont before = QGuiApplication::font();
    {
        FontManager fonts;
        QFile form(QStringLiteral(":/qml/app_option/AppOptionForm.ui.qml"));
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(form.readAll());
        const QRegularExpressionMatch list = QRegularExpression(
            QStringLiteral(R"(id:\s*languageComboBox[\s\S]*?model:\s*\[([\s\S]*?)\])")).match(source);
        ASSERT_TRUE(list.hasMatch());
        QStringList names;
        for (const QRegularExpressionMatch& name : QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(list.captured(1)))
            names.append(name.captured(1));
        ASSERT_EQ(names.size(), 10) << list.captured(1).toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("ภาษาไทย (การแปลอัตโนมัติ)")));
        for (const bool bold : {false, true}) {
            QFont font = QGuiApplication::font();
            font.setPixelSize(14);
            font.setBold(bold);
            for (const QString& name : names) {
                const QList<quint32> glyphs = drawnGlyphs(name, font);
                EXPECT_FALSE(glyphs.isEmpty()) << name.toStdString();
                EXPECT_FALSE(glyphs.contains(0u)) << name.toStdString() << (bold ? " bold" : "");
            }
        }
    }
    QGuiApplication::setFont(before);
}

QImage pattern(int width, int height)
{
    // Every pixel distinct, so nearest-neighbour scaling can be told from smoothing.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 40, 200, 255));
    return image;
}

TEST(ImageProvider, AnswersAtExactlyTheRequestedSize)
{
    ImageProvider provider;
    const QImage stored = pattern(4, 2);
    provider.setImage(QStringLiteral("shot"), stored, nullptr);
    const struct
    {
        QSize requested;
        QSize answered;
    } cases[] = {
        {QSize(0, 0), QSize(4, 2)},     // as stored
        {QSize(-1, -1), QSize(4, 2)},   // unset
        {QSize(8, 8), QSize(8, 8)},     // aspect ignored
        {QSize(100, 0), QSize(100, 2)}, // only the width given
        {QSize(-1, 6), QSize(4, 6)},    // only the height given
        {QSize(2, 1), QSize(2, 1)},
    };
    for (const auto& c : cases) {
        QSize reported;
        const QImage answer = provider.requestImage(QStringLiteral("shot"), &reported, c.requested);
        EXPECT_EQ(answer.size(), c.answered) << c.requested.width() << "x" << c.requested.height();
        EXPECT_EQ(reported, stored.size());
    }
    EXPECT_EQ(provider.requestImage(QStringLiteral("shot"), nullptr, QSize(0, 0)), stored);
    // Nearest neighbour: doubling keeps each source pixel's colour, unblended.
    const QImage doubled = provider.requestImage(QStringLiteral("shot"), nullptr, QSize(8, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(doubled.pixel(x, y), stored.pixel(x / 2, y / 2)) << x << "," << y;
    EXPECT_TRUE(provider.requestImage(QStringLiteral("none"), nullptr, QSize(4, 4)).isNull());
}

TEST(ImageProvider, PicturesGoWithTheirOwnerOrWhenRemoved)
{
    ImageProvider provider;
    auto* owner = new QObject;
    auto* laterOwner = new QObject;
    provider.setImage(QStringLiteral("model10000"), pattern(2, 2), owner);
    provider.setImage(QStringLiteral("api_plugin/icon/1"), pattern(3, 3), owner);
    provider.setImage(QStringLiteral("screenshot/0/1"), pattern(1, 1), nullptr);
    // Replaced under a new owner: the first owner no longer takes it along.
    provider.setImage(QStringLiteral("api_plugin/icon/1"), pattern(5, 5), laterOwner);
    delete owner;
    EXPECT_TRUE(provider.image(QStringLiteral("model10000")).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("model10000"), nullptr, QSize()).isNull());
    EXPECT_EQ(provider.image(QStringLiteral("api_plugin/icon/1")).size(), QSize(5, 5));
    EXPECT_FALSE(provider.image(QStringLiteral("screenshot/0/1")).isNull());

    EXPECT_TRUE(provider.removeImage(QStringLiteral("screenshot/0/1")));
    EXPECT_FALSE(provider.removeImage(QStringLiteral("screenshot/0/1")));
    EXPECT_TRUE(provider.image(QStringLiteral("screenshot/0/1")).isNull());

    delete laterOwner;
    EXPECT_TRUE(provider.image(QStringLiteral("api_plugin/icon/1")).isNull());
}

} // namespace
