#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QTranslator>

#include "framework/util/HotkeyText.h"

namespace {

using namespace Vexalo::Orvena::Framework;

QKeyCombination combo(Qt::KeyboardModifiers modifiers, int key)
{
    return QKeyCombination(modifiers, Qt::Key(key));
}

TEST(HotkeyText, CombinationsTurnIntoTextAndBack)
{
    struct Case
    {
        QKeyCombination combination;
        const char* text;
    } table[] = {
        {combo(Qt::ControlModifier, RightMouseButtonKey), "Ctrl+RightMouseButton"},
        {combo(Qt::AltModifier | Qt::ShiftModifier, MiddleMouseButtonKey), "Alt+Shift+MiddleMouseButton"},
        {combo(Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, BackMouseButtonKey),
         "Ctrl+Alt+Shift+Meta+BackMouseButton"},
        {combo(Qt::NoModifier, LeftMouseButtonKey), "LeftMouseButton"},
        {combo(Qt::NoModifier, ForwardMouseButtonKey), "ForwardMouseButton"},
        {combo(Qt::ControlModifier, Qt::Key_A), "Ctrl+A"},
        {combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A), "Ctrl+Shift+A"},
        {combo(Qt::ShiftModifier, Qt::Key_Escape), "Shift+Esc"},
        {combo(Qt::ControlModifier, Qt::Key_Plus), "Ctrl++"},
        {combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F5), "Ctrl+Shift+F5"},
        {combo(Qt::AltModifier, Qt::Key_Space), "Alt+Space"},
        {combo(Qt::NoModifier, Qt::Key_Escape), "Esc"},
        {combo(Qt::MetaModifier, Qt::Key_1), "Meta+1"},
        {combo(Qt::NoModifier, Qt::Key_F12), "F12"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keyCombinationToText(c.combination), QString::fromLatin1(c.text));
        EXPECT_EQ(keyCombinationFromText(QString::fromLatin1(c.text)), c.combination);
    }
}

TEST(HotkeyText, ParsingIgnoresCaseAndBlanksOfButtonsAndModifiers)
{
    struct Case
    {
        const char* text;
        QKeyCombination combination;
    } table[] = {
        {"ctrl + rightmousebutton", combo(Qt::ControlModifier, RightMouseButtonKey)},
        {"shift+rightmousebutton", combo(Qt::ShiftModifier, RightMouseButtonKey)},
        {"SHIFT+alt+middleMouseButton", combo(Qt::ShiftModifier | Qt::AltModifier, MiddleMouseButtonKey)},
        {"Hyper+LeftMouseButton", combo(Qt::NoModifier, LeftMouseButtonKey)},
        {"LeftMouseButton+Ctrl+RightMouseButton", combo(Qt::ControlModifier, RightMouseButtonKey)},
        {"++Alt++BackMouseButton+", combo(Qt::AltModifier, BackMouseButtonKey)},
        {"", QKeyCombination(Qt::Key_unknown)},
        {"+", QKeyCombination(Qt::Key_Plus)},
        // Texts that name no key read as no key, modifiers and all.
        {"garbage", QKeyCombination(Qt::Key_unknown)},
        {"Ctrl+Banana", QKeyCombination(Qt::Key_unknown)},
        {"Ctrl+", QKeyCombination(Qt::Key_unknown)},
        {"%%%", QKeyCombination(Qt::Key_unknown)},
        {"Hyper+Mouse", QKeyCombination(Qt::Key_unknown)},
        // A sequence of several combinations keeps its first.
        {"Ctrl+K, Ctrl+L", combo(Qt::ControlModifier, Qt::Key_K)},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keyCombinationFromText(QString::fromLatin1(c.text)), c.combination);
    }
    EXPECT_EQ(keyCombinationFromText(QString()).toCombined(), 0x1FFFFFF);
    // No key writes the empty text, which reads back as no key.
    EXPECT_EQ(keyCombinationToText(QKeyCombination(Qt::Key_unknown)), "");
    EXPECT_EQ(keyCombinationToText(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_unknown)), "");
}

TEST(HotkeyText, NamesAndModifiersOnTheirOwn)
{
    EXPECT_EQ(modifiersToText(Qt::ShiftModifier | Qt::ControlModifier), "Ctrl+Shift+");
    EXPECT_EQ(modifiersToText(Qt::NoModifier), "");
    EXPECT_EQ(mouseButtonName(0x1F00003), "MiddleMouseButton");
    EXPECT_EQ(mouseButtonName(0x1F00006), "");
    EXPECT_EQ(mouseButtonName(Qt::Key_A), "");
    EXPECT_EQ(mouseButtonFromName("forwardmousebutton"), 0x1F00005);
    EXPECT_EQ(mouseButtonFromName("Mouse"), 0x1FFFFFF);
    EXPECT_EQ(modifierFromName(" ctrl"), Qt::NoModifier); // callers trim
    EXPECT_EQ(modifierFromName("META"), Qt::MetaModifier);
    EXPECT_FALSE(isMouseButtonCode(0x1F00000));
    EXPECT_TRUE(isMouseButtonCode(0x1F00005));
    EXPECT_FALSE(isMouseButtonCode(0x1F00006));
}

// A display language whose key names differ from the stored ones.
class GermanKeyNames : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QShortcut") != 0)
            return {};
        if (qstrcmp(source, "Ctrl") == 0)
            return QStringLiteral("Strg");
        if (qstrcmp(source, "Del") == 0)
            return QStringLiteral("Entf");
        return {};
    }
};

TEST(HotkeyText, SavedTextReadsBackTheSameWhateverTheDisplayLanguage)
{
    const QKeyCombination combination = combo(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Delete);
    const QString saved = keyCombinationToText(combination);
    EXPECT_EQ(saved, "Ctrl+Alt+Del");

    GermanKeyNames german;
    QCoreApplication::installTranslator(&german);
    ASSERT_EQ(QKeySequence(combination).toString(QKeySequence::NativeText), "Strg+Alt+Entf");
    EXPECT_EQ(keyCombinationToText(combination), saved);
    EXPECT_EQ(keyCombinationFromText(saved), combination);
    QCoreApplication::removeTranslator(&german);
}

// Qt's own German translation names many keys differently from the stored text ("Strg",
// "Entf", "Bild aufwärts", "Leertaste", "Einfg", "Umschalt").
TEST(HotkeyText, SavedTextsReadBackUnderQtsGermanTranslation)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations (qt6-translations-l10n) are not installed";
    QCoreApplication::installTranslator(&german);
    ASSERT_EQ(QKeySequence(Qt::ControlModifier | Qt::Key_Delete).toString(QKeySequence::NativeText), "Strg+Entf");
    const QKeyCombination table[] = {
        combo(Qt::ControlModifier, Qt::Key_Delete),
        combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A),
        combo(Qt::ControlModifier, Qt::Key_Plus),
        combo(Qt::ShiftModifier, Qt::Key_Escape),
        combo(Qt::NoModifier, Qt::Key_PageUp),
        combo(Qt::AltModifier, Qt::Key_Space),
        combo(Qt::NoModifier, Qt::Key_Insert),
        combo(Qt::ShiftModifier, RightMouseButtonKey),
    };
    for (const QKeyCombination& combination : table) {
        const QString text = keyCombinationToText(combination);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.contains(QStringLiteral("Strg")) || text.contains(QStringLiteral("Umschalt")));
        EXPECT_EQ(keyCombinationFromText(text), combination);
    }
    QCoreApplication::removeTranslator(&german);
}

} // namespace
