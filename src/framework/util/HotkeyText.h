#pragma once
#include <QKeyCombination>
#include <QString>

// Hotkeys are key combinations whose key may also be a mouse button. They are kept as text
// in settings and live-settings documents: keyboard keys in the key-sequence text, mouse
// buttons by the names of five key codes of the program's own. Both directions use the
// portable text, so a saved hotkey reads back the same whatever the language of the system.
namespace Vexalo::Orvena::Framework {

constexpr int LeftMouseButtonKey = 0x1F00001;
constexpr int RightMouseButtonKey = 0x1F00002;
constexpr int MiddleMouseButtonKey = 0x1F00003;
constexpr int BackMouseButtonKey = 0x1F00004;
constexpr int ForwardMouseButtonKey = 0x1F00005;

bool isMouseButtonCode(int key);

QString keyCombinationToText(QKeyCombination combination);
// Text longer than 64 characters, empty text and text naming no key give Qt::Key_unknown.
QKeyCombination keyCombinationFromText(const QString& text);

// "Ctrl+", "Alt+", "Shift+", "Meta+" in that order for the modifiers held.
QString modifiersToText(Qt::KeyboardModifiers modifiers);
// The name of a mouse-button key code; empty for any other code.
QString mouseButtonName(int key);
// The mouse-button key code of a name, letter case ignored; Qt::Key_unknown otherwise.
int mouseButtonFromName(const QString& name);
// "Ctrl", "Alt", "Shift" or "Meta", letter case ignored; no modifier otherwise.
Qt::KeyboardModifier modifierFromName(const QString& name);

} // namespace Vexalo::Orvena::Framework
