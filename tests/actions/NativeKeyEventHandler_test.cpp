#include "keyevent/windows/NativeKeyEventHandler.h"

#include <cctype>
#include <string>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "FakeDesktop.h"

using namespace Vexalo::Orvena::KeyEvent::Windows;
using namespace platform::keystate;
using namespace platform::keystate::fakecode;
using State = FakeKeyState::State;

namespace {

// Every report of a handler in order: +key for a press, -key for a release.
struct Reports
{
    QList<int> list;
    explicit Reports(NativeKeyEventHandler& h)
    {
        QObject::connect(&h, &NativeKeyEventHandler::keyPressed, &h,
                         [this](Qt::Key k, QEvent* e) { EXPECT_EQ(e, nullptr); list << int(k); });
        QObject::connect(&h, &NativeKeyEventHandler::keyReleased, &h,
                         [this](Qt::Key k, QEvent*) { list << -int(k); });
    }
    QList<int> take() { return std::exchange(list, {}); }
};

struct NativePolling : testing::Test
{
    FakeDesktop desktop;
    NativeKeyEventHandler handler;
    Reports reports{handler};

    NativePolling() { handler.setEnabled(true); }

    QList<int> pollWith(State state, const QSet<int>& watched)
    {
        desktop.keys->hold(std::move(state));
        handler.poll(watched);
        return reports.take();
    }
};

} // namespace

TEST_F(NativePolling, ModifiersAreReportedWithNothingWatchedAndADisabledHandlerReadsNothing)
{
    EXPECT_EQ(pollWith({{ControlL, AltL}}, {}), (QList<int>{Qt::Key_Control, Qt::Key_Alt}));
    EXPECT_EQ(pollWith({{ShiftR}}, {}), (QList<int>{Qt::Key_Shift, -Qt::Key_Control, -Qt::Key_Alt}));

    handler.setEnabled(false);
    const int before = desktop.keys->reads();
    EXPECT_TRUE(pollWith({}, {Qt::Key_K}).isEmpty());
    EXPECT_EQ(desktop.keys->reads(), before);
    // What changed while off is reported by the first poll after enabling again.
    handler.setEnabled(true);
    EXPECT_EQ(pollWith({}, {}), QList<int>{-Qt::Key_Shift});
}

TEST_F(NativePolling, AShiftTapBetweenPollsIsAPressThenAReleaseButAWatchedKeyTapIsUnseen)
{
    desktop.keys->tap(ShiftDown);
    EXPECT_EQ(pollWith({}, {Qt::Key_K}), QList<int>{Qt::Key_Shift});
    EXPECT_EQ(pollWith({}, {Qt::Key_K}), QList<int>{-Qt::Key_Shift});
    // K went down and up between the polls: the key state keeps nothing of it.
    EXPECT_TRUE(pollWith({}, {Qt::Key_K}).isEmpty());
}

// Presses and releases the desktop announces between two polls, as a macro pad's taps come.
struct Announced
{
    std::vector<std::pair<unsigned, bool>> changes; // key code, down
    FakeKeyState::State heldAtPoll;
};

struct AnnouncedCase
{
    const char* what;
    FakeKeyState::State before; // held at the previous poll
    Announced between;
    QList<int> reported;
};
void PrintTo(const AnnouncedCase& c, std::ostream* os)
{
    *os << c.what;
}

class AnnouncedKeys : public NativePolling, public testing::WithParamInterface<AnnouncedCase>
{};

TEST_P(AnnouncedKeys, EveryPressBetweenTwoPollsCountsOnce)
{
    const AnnouncedCase& c = GetParam();
    const QSet<int> watched{Qt::Key_K, Qt::Key_1};
    pollWith(c.before, watched);
    for (auto [code, down] : c.between.changes)
        down ? desktop.keys->press(code) : desktop.keys->release(code);
    EXPECT_EQ(pollWith(c.between.heldAtPoll, watched), c.reported);
    // Nothing is left for the poll after.
    EXPECT_TRUE(pollWith(c.between.heldAtPoll, watched).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Taps, AnnouncedKeys,
    testing::Values(AnnouncedCase{"a tap within one poll", {}, {{{K, true}, {K, false}}, {}}, {Qt::Key_K, -Qt::Key_K}},
                    AnnouncedCase{"two taps",
                                  {},
                                  {{{K, true}, {K, false}, {K, true}, {K, false}}, {}},
                                  {Qt::Key_K, -Qt::Key_K, Qt::Key_K, -Qt::Key_K}},
                    AnnouncedCase{"a press still held", {}, {{{K, true}}, {{K}}}, {Qt::Key_K}},
                    AnnouncedCase{
                        "let go and pressed again", {{K}}, {{{K, false}, {K, true}}, {{K}}}, {-Qt::Key_K, Qt::Key_K}},
                    AnnouncedCase{"a repeat of a held key", {{K}}, {{{K, true}}, {{K}}}, {}},
                    AnnouncedCase{"the keypad twin tapped while the digit is held",
                                  {{Digit1}},
                                  {{{Keypad1, true}, {Keypad1, false}}, {{Digit1}}},
                                  {}},
                    AnnouncedCase{"a key nobody watches", {}, {{{Z, true}, {Z, false}}, {}}, {}}),
    [](const testing::TestParamInfo<AnnouncedCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(NativePolling, AModifierTappedBetweenPollsIsReportedLikeAHeldOne)
{
    desktop.keys->press(ControlL);
    desktop.keys->release(ControlL);
    EXPECT_EQ(pollWith({}, {}), QList<int>{Qt::Key_Control});
    EXPECT_EQ(pollWith({}, {}), QList<int>{-Qt::Key_Control});
}

TEST_F(NativePolling, AnnouncementsAreTakenOnlyWhileEnabled)
{
    EXPECT_TRUE(desktop.keys->listening());
    handler.setEnabled(false);
    EXPECT_FALSE(desktop.keys->listening());
    desktop.keys->press(K);
    desktop.keys->release(K);
    handler.setEnabled(true);
    EXPECT_TRUE(pollWith({}, {Qt::Key_K}).isEmpty());
}

TEST_F(NativePolling, KeysHeldInOnePollAreReportedOnceAndModifiersComeFirst)
{
    const QSet<int> watched{Qt::Key_K, Qt::Key_Z};
    QList<int> first = pollWith({{ControlL, K, Z}}, watched);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], Qt::Key_Control);
    EXPECT_EQ(QSet<int>(first.begin() + 1, first.end()), (QSet<int>{Qt::Key_K, Qt::Key_Z}));
    EXPECT_TRUE(pollWith({{ControlL, K, Z}}, watched).isEmpty());
    // Control let go first: its release, and K's when K goes up.
    EXPECT_EQ(pollWith({{K, Z}}, watched), QList<int>{-Qt::Key_Control});
    EXPECT_EQ(pollWith({{Z}}, watched), QList<int>{-Qt::Key_K});
}

TEST_F(NativePolling, AWatchedShiftIsReportedTwicePerEdge)
{
    EXPECT_EQ(pollWith({{ShiftL}}, {Qt::Key_Shift}), (QList<int>{Qt::Key_Shift, Qt::Key_Shift}));
    EXPECT_EQ(pollWith({}, {Qt::Key_Shift}), (QList<int>{-Qt::Key_Shift, -Qt::Key_Shift}));
}

TEST_F(NativePolling, ADigitIsHeldThroughItsMainRowOrKeypadKey)
{
    const QSet<int> watched{Qt::Key_1};
    EXPECT_EQ(pollWith({{Digit1}}, watched), QList<int>{Qt::Key_1});
    EXPECT_TRUE(pollWith({{Digit1, Keypad1}}, watched).isEmpty());
    EXPECT_TRUE(pollWith({{Keypad1}}, watched).isEmpty());
    EXPECT_EQ(pollWith({}, watched), QList<int>{-Qt::Key_1});
}

TEST(NativePollingFrench, ADigitWhoseMainRowKeyNeedsShiftIsStillHeldThroughTheKeypad)
{
    FakeDesktop desktop("fr");
    NativeKeyEventHandler handler;
    handler.setEnabled(true);
    Reports reports(handler);
    desktop.keys->hold({{Digit1}});
    handler.poll({Qt::Key_1});
    EXPECT_TRUE(reports.take().isEmpty());
    desktop.keys->hold({{Keypad1}});
    handler.poll({Qt::Key_1});
    EXPECT_EQ(reports.take(), QList<int>{Qt::Key_1});
}

TEST_F(NativePolling, ReturnAndEnterSeeBothKeysAndMetaOnlyTheLeftSuperKey)
{
    for (unsigned key : {Return, KeypadEnter}) {
        EXPECT_EQ(pollWith({{key}}, {Qt::Key_Return, Qt::Key_Enter}).size(), 2) << key;
        EXPECT_EQ(pollWith({}, {Qt::Key_Return, Qt::Key_Enter}).size(), 2) << key;
    }
    EXPECT_TRUE(pollWith({{SuperR}}, {Qt::Key_Meta}).isEmpty());
    EXPECT_EQ(pollWith({{SuperL}}, {Qt::Key_Meta}), QList<int>{Qt::Key_Meta});
}

TEST_F(NativePolling, ShiftedPunctuationIsNeverHeld)
{
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Exclam), 0);
    EXPECT_EQ(pollWith({{ShiftL, Digit1}}, {Qt::Key_Exclam}), QList<int>{Qt::Key_Shift});
}

TEST_F(NativePolling, AKeyRemovedWhileHeldIsReleasedOnlyOnceWatchedAgain)
{
    EXPECT_EQ(pollWith({{K}}, {Qt::Key_K}), QList<int>{Qt::Key_K});
    EXPECT_TRUE(pollWith({}, {}).isEmpty());
    EXPECT_EQ(pollWith({}, {Qt::Key_K}), QList<int>{-Qt::Key_K});
}

TEST_F(NativePolling, MouseButtonsComeFromThePointerButtons)
{
    const QSet<int> watched{0x01F00001, 0x01F00002, 0x01F00003, 0x01F00004, 0x01F00005};
    struct Case { unsigned button; int code; };
    for (Case c : {Case{1, 0x01F00001}, Case{3, 0x01F00002}, Case{2, 0x01F00003}, Case{8, 0x01F00004},
                   Case{9, 0x01F00005}}) {
        EXPECT_EQ(pollWith({{}, 1u << c.button}, watched), QList<int>{c.code}) << c.button;
        EXPECT_EQ(pollWith({}, watched), QList<int>{-c.code}) << c.button;
    }
    EXPECT_TRUE(pollWith({{}, 1u << 4}, watched).isEmpty()); // a wheel step is no button
}

TEST_F(NativePolling, OnePollIsOneReadOfTheKeyState)
{
    const int before = desktop.keys->reads();
    handler.poll({Qt::Key_K, Qt::Key_1, Qt::Key_Return, Qt::Key_Shift, 0x01F00001});
    EXPECT_EQ(desktop.keys->reads(), before + 1);
}

struct Conversion
{
    const char* layout;
    int qtKey;
    unsigned keyCode;
};

class LayoutConversions : public testing::TestWithParam<Conversion>
{};

TEST_P(LayoutConversions, QtKeyToKeyCode)
{
    FakeDesktop desktop(GetParam().layout);
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(GetParam().qtKey), int(GetParam().keyCode));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutConversions,
                         testing::Values(Conversion{"us", Qt::Key_Z, Z}, Conversion{"de", Qt::Key_Z, Y},
                                         Conversion{"fr", Qt::Key_1, 0}, Conversion{"fr", Qt::Key_A, Q},
                                         Conversion{"us", Qt::Key_Escape, Escape},
                                         Conversion{"us", Qt::Key_Enter, KeypadEnter},
                                         Conversion{"us", Qt::Key_Meta, SuperL}));

TEST(KeyCodeConversions, TheDigitOneKeyReadsItsUnshiftedLevel)
{
    for (auto [layout, key] : {std::pair{"us", Qt::Key_1}, std::pair{"de", Qt::Key_1},
                               std::pair{"fr", Qt::Key_Ampersand}}) {
        FakeDesktop desktop(layout);
        EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(int(Digit1)), int(key)) << layout;
        EXPECT_EQ(NativeKeyEventHandler::scanCodeToQtKey(int(Digit1)), int(key)) << layout;
    }
    FakeDesktop desktop;
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(int(KeypadEnter)), int(Qt::Key_Return));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(int(SuperR)), int(Qt::Key_Meta));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(200), int(Qt::Key_unknown));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(-3), int(Qt::Key_unknown));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(4096), int(Qt::Key_unknown));
}

TEST(KeyStateQueries, HeldKeysAndModifiersNow)
{
    FakeDesktop desktop;
    desktop.keys->hold({{ShiftL, ControlR, K}, 1u << 3});
    EXPECT_TRUE(NativeKeyEventHandler::isKeyDown(Qt::Key_K));
    EXPECT_FALSE(NativeKeyEventHandler::isKeyDown(Qt::Key_Z));
    EXPECT_TRUE(NativeKeyEventHandler::isKeyDown(0x01F00002));
    EXPECT_EQ(NativeKeyEventHandler::currentModifiers(), int(Qt::ShiftModifier | Qt::ControlModifier));
}
