#include "keystate/testing/FakeKeyState.h"

#include <gtest/gtest.h>

#include <array>

using namespace platform::keystate;
using namespace platform::keystate::fakecode;

TEST(FakeKeyState, ReadsTheScriptedStatesInTurnAndKeepsTheLast)
{
    FakeKeyState fake;
    fake.script({{K}, 0});
    fake.script({{ControlL, K}, 1u << 3});
    const std::array<unsigned, 2> asked{K, Z};

    Reading first = fake.read(asked);
    EXPECT_EQ(first.keysDown, (std::vector<bool>{true, false}));
    EXPECT_EQ(first.modifiers, 0u);

    Reading second = fake.read(asked);
    EXPECT_EQ(second.modifiers, unsigned(ControlDown));
    EXPECT_EQ(second.buttons, 1u << 3);

    Reading third = fake.read(asked);
    EXPECT_EQ(third.keysDown, second.keysDown);
    EXPECT_EQ(third.modifiers, unsigned(ControlDown));
    EXPECT_EQ(fake.reads(), 3);
}

TEST(FakeKeyState, ATappedModifierIsReportedByTheNextReadOnly)
{
    FakeKeyState fake;
    fake.tap(ShiftDown);
    Reading first = fake.read({});
    EXPECT_EQ(first.tappedModifiers, unsigned(ShiftDown));
    EXPECT_EQ(first.modifiers, 0u);
    EXPECT_EQ(fake.read({}).tappedModifiers, 0u);
}

TEST(FakeKeyState, AnUnavailableDesktopReadsNothing)
{
    FakeKeyState fake;
    fake.hold({{K, ShiftL}, 2});
    fake.setAvailable(false);
    const std::array<unsigned, 1> asked{K};
    Reading r = fake.read(asked);
    EXPECT_EQ(r.keysDown, std::vector<bool>{false});
    EXPECT_EQ(r.modifiers | r.buttons | r.tappedModifiers, 0u);
    EXPECT_EQ(fake.keyCodeFor('k', true), 0u);
}

struct LayoutCase
{
    const char* layout;
    std::uint32_t character;
    unsigned levelZeroKey; // 0: only a shifted level gives it
    unsigned anyLevelKey;
};

class FakeLayouts : public testing::TestWithParam<LayoutCase>
{};

TEST_P(FakeLayouts, FindTheKeyOfACharacter)
{
    const LayoutCase& c = GetParam();
    FakeKeyState fake(c.layout);
    const std::uint32_t keysym = characterToKeysym(c.character);
    EXPECT_EQ(fake.keyCodeFor(keysym, true), c.levelZeroKey);
    EXPECT_EQ(fake.keyCodeFor(keysym, false), c.anyLevelKey);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FakeLayouts,
                         testing::Values(LayoutCase{"us", 'z', Z, Z}, LayoutCase{"de", 'z', Y, Y},
                                         LayoutCase{"us", '1', Digit1, Digit1},
                                         LayoutCase{"fr", '1', 0, Digit1},
                                         LayoutCase{"fr", '&', Digit1, Digit1},
                                         LayoutCase{"us", '!', 0, Digit1},
                                         LayoutCase{"fr", 'a', Q, Q}));

TEST(FakeKeyState, LevelZeroOfTheDigitOneKeyPerLayout)
{
    for (auto [layout, character] : {std::pair{"us", U'1'}, std::pair{"de", U'1'}, std::pair{"fr", U'&'}}) {
        FakeKeyState fake(layout);
        EXPECT_EQ(keysymToCharacter(fake.keysymAt(Digit1, 0)), std::uint32_t(character)) << layout;
    }
}
