#include "keystate/KeyStateSource.h"

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// After the test framework: the X headers define names that others use.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace platform::keystate;

namespace {

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct X11Keys : testing::Test
{
    std::unique_ptr<KeyStateSource> source;

    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        // A server left without clients resets itself, and a connection asked for meanwhile
        // fails: one connection stays open for the whole run.
        static Display* const keeper = XOpenDisplay(nullptr);
        ASSERT_NE(keeper, nullptr);
        source = openX11Source();
        ASSERT_TRUE(source->available());
        run("setxkbmap us");
        source->refresh();
    }
    void TearDown() override
    {
        if (source)
            std::system("xdotool keyup shift keyup z keyup 1 mouseup 3 >/dev/null 2>&1; setxkbmap us");
    }

    unsigned keyOf(char32_t character) { return source->keyCodeFor(characterToKeysym(character), true); }
};

} // namespace

TEST_F(X11Keys, LayoutsMoveCharactersBetweenKeys)
{
    const unsigned usZ = keyOf(U'z');
    const unsigned usOne = keyOf(U'1');
    ASSERT_NE(usZ, 0u);
    ASSERT_NE(usOne, 0u);
    EXPECT_EQ(keysymToCharacter(source->keysymAt(usOne, 1)), std::uint32_t(U'!'));
    EXPECT_EQ(keyOf(U'!'), 0u); // only a shifted level gives it

    // The change comes as an event: the source sees it once it has taken it in.
    run("setxkbmap de");
    source->refresh();
    EXPECT_NE(keyOf(U'z'), usZ);
    EXPECT_EQ(keysymToCharacter(source->keysymAt(usOne, 0)), std::uint32_t(U'1'));

    run("setxkbmap fr");
    source->refresh();
    EXPECT_EQ(keyOf(U'1'), 0u);
    EXPECT_NE(source->keyCodeFor(characterToKeysym(U'1'), false), 0u);
    EXPECT_EQ(keysymToCharacter(source->keysymAt(usOne, 0)), std::uint32_t(U'&'));
}

// Another client of the server locks the layout group, as a layout switcher does.
void lockGroup(int group)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XkbLockGroup(other, XkbUseCoreKbd, unsigned(group));
    XSync(other, False);
    XCloseDisplay(other);
}

TEST_F(X11Keys, AGroupSwitchIsTakenInAtTheNextRefresh)
{
    run("setxkbmap -layout us,de");
    source->refresh();
    const unsigned usZ = keyOf(U'z');
    ASSERT_NE(usZ, 0u);
    lockGroup(1);
    source->refresh();
    EXPECT_NE(keyOf(U'z'), usZ);
    EXPECT_NE(keyOf(U'z'), 0u);
    lockGroup(0);
    source->refresh();
    EXPECT_EQ(keyOf(U'z'), usZ);
}

TEST_F(X11Keys, ReadsTheAskedKeysTheModifiersAndTheButtons)
{
    const std::array<unsigned, 2> asked{keyOf(U'z'), keyOf(U'1')};
    Reading idle = source->read(asked);
    EXPECT_EQ(idle.keysDown, (std::vector<bool>{false, false}));
    EXPECT_EQ(idle.modifiers, 0u);

    run("xdotool keydown shift keydown z mousedown 3");
    Reading held = source->read(asked);
    EXPECT_EQ(held.keysDown, (std::vector<bool>{true, false}));
    EXPECT_EQ(held.modifiers, unsigned(ShiftDown));
    EXPECT_EQ(held.buttons, 1u << 3);
    EXPECT_EQ(held.tappedModifiers, 0u);

    run("xdotool keyup z keyup shift mouseup 3");
    Reading after = source->read(asked);
    EXPECT_EQ(after.keysDown, (std::vector<bool>{false, false}));
    EXPECT_EQ(after.modifiers | after.buttons, 0u);
}

TEST_F(X11Keys, WhileListeningATapBetweenTwoReadsComesAsItsChanges)
{
    const std::array<unsigned, 2> asked{keyOf(U'z'), keyOf(U'1')};
    source->listen(true);
    source->read(asked);

    // No delay at all between press and release, as a macro pad sends them.
    run("xdotool key --delay 0 z key --delay 0 k key --delay 0 shift");
    Reading tapped = source->read(asked);
    EXPECT_EQ(tapped.keysDown, (std::vector<bool>{false, false}));
    ASSERT_EQ(tapped.changes.size(), 2u) << "only the asked keys leave the layer";
    EXPECT_EQ(tapped.changes[0].index, 0u);
    EXPECT_TRUE(tapped.changes[0].down);
    EXPECT_FALSE(tapped.changes[1].down);
    EXPECT_EQ(tapped.tappedModifiers, unsigned(ShiftDown));
    EXPECT_TRUE(source->read(asked).changes.empty());

    // A press still held comes once: as a change, and then in the key state alone.
    run("xdotool keydown z");
    Reading held = source->read(asked);
    EXPECT_EQ(held.keysDown[0], true);
    ASSERT_EQ(held.changes.size(), 1u);
    EXPECT_TRUE(held.changes[0].down);
    run("xdotool keyup z");
    EXPECT_EQ(source->read(asked).changes.size(), 1u);

    source->listen(false);
    run("xdotool key --delay 0 z");
    EXPECT_TRUE(source->read(asked).changes.empty());
}

TEST(X11KeysWithoutDisplay, AreUnavailableAndReadNothing)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":65000", 1);
    std::unique_ptr<KeyStateSource> source = openX11Source();
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_FALSE(source->available());
    const std::array<unsigned, 1> asked{38};
    EXPECT_EQ(source->read(asked).keysDown, std::vector<bool>{false});
    EXPECT_EQ(source->keyCodeFor(characterToKeysym(U'a'), false), 0u);
    EXPECT_EQ(source->keysymAt(38, 0), 0u);
}
