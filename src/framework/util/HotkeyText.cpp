#include "framework/util/HotkeyText.h"

#include <QKeySequence>
#include <QStringList>

namespace Vexalo::Orvena::Framework {

namespace {

struct MouseButtonName
{
    int key;
    const char* name;
};

constexpr MouseButtonName MouseButtonNames[] = {
    {LeftMouseButtonKey, "LeftMouseButton"},       {RightMouseButtonKey, "RightMouseButton"},
    {MiddleMouseButtonKey, "MiddleMouseButton"},   {BackMouseButtonKey, "BackMouseButton"},
    {ForwardMouseButtonKey, "ForwardMouseButton"},
};

} // namespace

bool isMouseButtonCode(int key)
{
    return key >= LeftMouseButtonKey && key <= ForwardMouseButtonKey;
}

QString modifiersToText(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    return text;
}

QString mouseButtonName(int key)
{
    for (const auto& button : MouseButtonNames) {
        if (button.key == key)
            return QString::fromLatin1(button.name);
    }
    return {};
}

int mouseButtonFromName(const QString& name)
{
    for (const auto& button : MouseButtonNames) {
        if (name.compare(QLatin1String(button.name), Qt::CaseInsensitive) == 0)
            return button.key;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifier modifierFromName(const QString& name)
{
    if (name.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
        return Qt::ControlModifier;
    if (name.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
        return Qt::AltModifier;
    if (name.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
        return Qt::ShiftModifier;
    if (name.compare(QLatin1String("Meta"), Qt::CaseInsensitive) == 0)
        return Qt::MetaModifier;
    return Qt::NoModifier;
}

QString keyCombinationToText(QKeyCombination combination)
{
    const int key = int(combination.key());
    // No key is the empty text, also with modifiers held: Qt would write the modifiers and a
    // character that no text reads back.
    if (key == Qt::Key_unknown)
        return {};
    if (isMouseButtonCode(key))
        return modifiersToText(combination.keyboardModifiers()) + mouseButtonName(key);
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

QKeyCombination keyCombinationFromText(const QString& text)
{
    // Key texts come from downloaded models, shared scene files and plug-ins; no real key text
    // comes near this length, and a longer one is not handed to the key-sequence parser.
    constexpr qsizetype longestKeyText = 64;
    if (text.size() > longestKeyText)
        return QKeyCombination(Qt::Key_unknown);
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    for (const QString& part : text.split(u'+', Qt::SkipEmptyParts)) {
        const QString word = part.trimmed();
        const int button = mouseButtonFromName(word);
        if (button != Qt::Key_unknown)
            key = button; // a later button name replaces an earlier one
        else
            modifiers |= modifierFromName(word);
    }
    if (key != Qt::Key_unknown)
        return QKeyCombination(modifiers, Qt::Key(key));

    // The same text form as written, never the system's translated key names.
    const QKeySequence sequence(text, QKeySequence::PortableText);
    if (sequence.isEmpty())
        return QKeyCombination(Qt::Key_unknown);
    return sequence[0];
}

} // namespace Vexalo::Orvena::Framework
