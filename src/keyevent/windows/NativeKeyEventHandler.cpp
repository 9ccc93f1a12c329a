#include "keyevent/windows/NativeKeyEventHandler.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QKeySequence>

#include "keystate/KeyStateSource.h"

namespace Vexalo::Orvena::KeyEvent::Windows {
namespace {

using platform::keystate::KeyStateSource;
using platform::keystate::Reading;

std::shared_ptr<KeyStateSource>& sourceSlot()
{
    static std::shared_ptr<KeyStateSource> source;
    return source;
}

KeyStateSource& source()
{
    std::shared_ptr<KeyStateSource>& slot = sourceSlot();
    if (!slot)
        slot = platform::keystate::openX11Source();
    return *slot;
}

struct FixedKey
{
    int qtKey;
    std::uint32_t keysym;
};

// Qt keys outside the layout's characters and their key symbols. Key_Enter is the keypad's.
constexpr std::array<FixedKey, 30> fixedKeys{{
    {Qt::Key_Space, 0x20},        {Qt::Key_Escape, 0xff1b},    {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backspace, 0xff08},  {Qt::Key_Return, 0xff0d},    {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Insert, 0xff63},     {Qt::Key_Delete, 0xffff},    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Clear, 0xff0b},      {Qt::Key_Home, 0xff50},      {Qt::Key_End, 0xff57},
    {Qt::Key_Left, 0xff51},       {Qt::Key_Up, 0xff52},        {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},       {Qt::Key_PageUp, 0xff55},    {Qt::Key_PageDown, 0xff56},
    {Qt::Key_Shift, 0xffe1},      {Qt::Key_Control, 0xffe3},   {Qt::Key_Meta, 0xffeb},
    {Qt::Key_Alt, 0xffe9},        {Qt::Key_CapsLock, 0xffe5},  {Qt::Key_NumLock, 0xff7f},
    {Qt::Key_ScrollLock, 0xff14}, {Qt::Key_Menu, 0xff67},      {Qt::Key_Help, 0xff6a},
    {Qt::Key_Select, 0xff60},     {Qt::Key_Execute, 0xff62},   {Qt::Key_Sleep, 0x1008ff2f},
}};

// Symbols that map back to a Qt key besides the table's own: the right-hand twins of the
// modifiers and the keypad's Enter, as one key each.
constexpr std::array<FixedKey, 5> backOnlyKeys{{
    {Qt::Key_Shift, 0xffe2}, {Qt::Key_Control, 0xffe4}, {Qt::Key_Meta, 0xffec},
    {Qt::Key_Alt, 0xffea},   {Qt::Key_Return, 0xff8d},
}};

constexpr std::uint32_t keysymF1 = 0xffbe;

std::uint32_t fixedKeysym(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return keysymF1 + std::uint32_t(qtKey - Qt::Key_F1);
    for (const FixedKey& k : fixedKeys)
        if (k.qtKey == qtKey)
            return k.keysym;
    return 0;
}

int fixedQtKey(std::uint32_t keysym)
{
    if (keysym >= keysymF1 && keysym < keysymF1 + 24)
        return Qt::Key_F1 + int(keysym - keysymF1);
    if (keysym == 0xff8d)
        return Qt::Key_Return;
    for (const FixedKey& k : fixedKeys)
        if (k.keysym == keysym)
            return k.qtKey;
    for (const FixedKey& k : backOnlyKeys)
        if (k.keysym == keysym)
            return k.qtKey;
    return 0;
}

bool isMouseCode(int code)
{
    return code >= 0x01F00001 && code <= 0x01F00005;
}

// Pointer buttons of the mouse codes: left, right, middle, back, forward.
constexpr std::array<int, 5> mouseButtons{1, 3, 2, 8, 9};

int modifierFlag(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift: return platform::keystate::ShiftDown;
    case Qt::Key_Control: return platform::keystate::ControlDown;
    case Qt::Key_Alt: return platform::keystate::AltDown;
    default: return 0;
    }
}

int modifierBits(unsigned flags)
{
    int bits = 0;
    if (flags & platform::keystate::ShiftDown)
        bits |= Qt::ShiftModifier;
    if (flags & platform::keystate::ControlDown)
        bits |= Qt::ControlModifier;
    if (flags & platform::keystate::AltDown)
        bits |= Qt::AltModifier;
    return bits;
}

// The Qt key's virtual key in the layout as last refreshed.
int virtualKeyOf(KeyStateSource& s, int qtKey)
{
    if (const std::uint32_t keysym = fixedKeysym(qtKey))
        return int(s.keyCodeFor(keysym, false));
    // The key's text in the portable key-sequence form, lower-cased. Below Key_Escape that text
    // is the key's own character, upper-cased; anything else is a name or more than one unit.
    char16_t character = 0;
    if (qtKey > 0 && qtKey <= 0xFFFF && !QChar::isSurrogate(char32_t(qtKey))) {
        character = QChar(char16_t(qtKey)).toUpper().toLower().unicode();
    } else if (qtKey >= Qt::Key_Escape) {
        const QString text = QKeySequence(qtKey).toString(QKeySequence::PortableText);
        if (text.size() != 1)
            return 0;
        character = text.toLower().at(0).unicode();
    } else {
        return 0;
    }
    const std::uint32_t keysym = platform::keystate::characterToKeysym(character);
    // Only a key whose unshifted level gives the character has it; a shifted one never counts.
    return int(s.keyCodeFor(keysym, true));
}

// Appends the key codes whose state decides whether a Qt key counts as held: its own, the keypad
// twin of a digit (also where the main-row digit needs Shift and has no key code), and both Enter
// keys for Return and Enter.
void appendKeyCodesOf(KeyStateSource& s, int qtKey, std::vector<unsigned>& codes)
{
    if (const int own = virtualKeyOf(s, qtKey); own != 0)
        codes.push_back(unsigned(own));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        if (const unsigned pad = s.keyCodeFor(0xffb0 + std::uint32_t(qtKey - Qt::Key_0), false))
            codes.push_back(pad);
    } else if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        if (const unsigned other = s.keyCodeFor(qtKey == Qt::Key_Return ? 0xff8d : 0xff0d, false))
            codes.push_back(other);
    }
}

int qtKeyOf(KeyStateSource& s, int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return Qt::Key_unknown;
    const std::uint32_t keysym = s.keysymAt(unsigned(virtualKey), 0);
    if (keysym == 0)
        return Qt::Key_unknown;
    if (const int fixed = fixedQtKey(keysym))
        return fixed;
    const char32_t character = platform::keystate::keysymToCharacter(keysym);
    if (character == 0 || character < 0x20)
        return Qt::Key_unknown;
    const QString text = QString::fromUcs4(&character, 1);
    if (text.size() != 1)
        return Qt::Key_unknown;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::NativeText);
    if (sequence.isEmpty())
        return Qt::Key_unknown;
    return sequence[0].toCombined() & 0x01FFFFFF;
}

// A watched code's part of one reading.
struct Probe
{
    int code;
    int flag = 0;       // a modifier: held from the modifier state
    unsigned button = 0; // a mouse code: its pointer button
    std::size_t first = 0, count = 0; // its key codes in the request
};

} // namespace

NativeKeyEventHandler::NativeKeyEventHandler(QObject* parent)
    : KeyEventHandler(parent)
{
    // The desktop's key announcements are taken only while polling runs, so that none pile up
    // while it does not.
    connect(this, &KeyEventHandler::enabledChanged, this, [](bool on) { source().listen(on); });
}

void NativeKeyEventHandler::poll(const QSet<int>& watched)
{
    if (!enabled())
        return;
    // Conversions are redone on every poll, after taking in the layout changes announced since
    // the previous one, so that a change of layout counts at once.
    KeyStateSource& s = source();
    s.refresh();
    std::vector<Probe> probes;
    std::vector<unsigned> request;
    probes.reserve(std::size_t(watched.size()));
    request.reserve(std::size_t(watched.size()) + 2);
    for (int code : watched) {
        Probe p{code};
        if (isMouseCode(code)) {
            p.button = unsigned(mouseButtons[std::size_t(code - 0x01F00001)]);
        } else if (const int flag = modifierFlag(code)) {
            p.flag = flag;
        } else {
            p.first = request.size();
            appendKeyCodesOf(s, code, request);
            p.count = request.size() - p.first;
        }
        probes.push_back(p);
    }
    const Reading reading = s.read(request);

    // A tap between two polls counts for the modifiers only, as the key state keeps it.
    const int m = modifierBits(reading.modifiers | reading.tappedModifiers);
    for (auto [bit, key] : {std::pair{int(Qt::ShiftModifier), Qt::Key_Shift},
                            std::pair{int(Qt::ControlModifier), Qt::Key_Control},
                            std::pair{int(Qt::AltModifier), Qt::Key_Alt}}) {
        if ((m & bit) == (m_lastModifiers & bit))
            continue;
        if (m & bit)
            emit keyPressed(key, nullptr);
        else
            emit keyReleased(key, nullptr);
    }
    m_lastModifiers = m;

    for (const Probe& p : probes) {
        if (p.button) {
            setHeld(p.code, reading.buttons & (1u << p.button));
        } else if (p.flag) {
            setHeld(p.code, reading.modifiers & unsigned(p.flag));
        } else {
            // A key tapped between two polls shows only in the announced changes: they are
            // played through from the key codes held at the previous poll, then the state read
            // now has the last word (it differs only where an announcement went missing).
            std::vector<bool> down(p.count);
            for (std::size_t i = 0; i < p.count; ++i)
                down[i] = m_keyCodesDown.contains(request[p.first + i]);
            const auto anyDown = [&down] { return std::find(down.begin(), down.end(), true) != down.end(); };
            for (const platform::keystate::KeyChange& change : reading.changes) {
                if (change.index < p.first || change.index >= p.first + p.count)
                    continue;
                down[change.index - p.first] = change.down;
                setHeld(p.code, anyDown());
            }
            bool held = false;
            for (std::size_t i = p.first; i < p.first + p.count; ++i)
                held = held || reading.keysDown[i];
            setHeld(p.code, held);
        }
    }
    m_keyCodesDown.clear();
    for (std::size_t i = 0; i < request.size(); ++i)
        if (reading.keysDown[i])
            m_keyCodesDown.insert(request[i]);
}

void NativeKeyEventHandler::setHeld(int code, bool held)
{
    if (held && !m_pressedKeys.contains(code)) {
        m_pressedKeys.insert(code);
        emit keyPressed(Qt::Key(code), nullptr);
    } else if (!held && m_pressedKeys.remove(code)) {
        emit keyReleased(Qt::Key(code), nullptr);
    }
}

bool NativeKeyEventHandler::isKeyDown(int code)
{
    if (isMouseCode(code)) {
        const unsigned button = unsigned(mouseButtons[std::size_t(code - 0x01F00001)]);
        return source().read({}).buttons & (1u << button);
    }
    if (const int flag = modifierFlag(code))
        return source().read({}).modifiers & unsigned(flag);
    KeyStateSource& s = source();
    s.refresh();
    std::vector<unsigned> codes;
    appendKeyCodesOf(s, code, codes);
    if (codes.empty())
        return false;
    const Reading r = s.read(codes);
    for (bool down : r.keysDown)
        if (down)
            return true;
    return false;
}

int NativeKeyEventHandler::currentModifiers()
{
    const Reading r = source().read({});
    return modifierBits(r.modifiers | r.tappedModifiers);
}

int NativeKeyEventHandler::qtKeyToVirtualKey(int qtKey)
{
    KeyStateSource& s = source();
    s.refresh();
    return virtualKeyOf(s, qtKey);
}

int NativeKeyEventHandler::virtualKeyToQtKey(int virtualKey)
{
    KeyStateSource& s = source();
    s.refresh();
    return qtKeyOf(s, virtualKey);
}

int NativeKeyEventHandler::scanCodeToQtKey(int scanCode)
{
    return virtualKeyToQtKey(scanCode);
}

bool NativeKeyEventHandler::available()
{
    return source().available();
}

int NativeKeyEventHandler::eventDescriptor()
{
    return source().eventDescriptor();
}

bool NativeKeyEventHandler::hasUntakenEvents()
{
    return source().hasUntakenEvents();
}

void NativeKeyEventHandler::setKeyStateSource(std::shared_ptr<platform::keystate::KeyStateSource> s)
{
    sourceSlot() = std::move(s);
}

} // namespace Vexalo::Orvena::KeyEvent::Windows
