// A closed window gives back what its drawing holds: on a display, a window other than a scene
// window drops its scene graph and graphics when it hides and draws again when it shows; a scene
// window keeps them.
#include <optional>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ClosedWindowMemory.h"
#include "support/FrameCounter.h"

namespace {

using Vexalo::Orvena::Viza::ClosedWindowMemory;

TEST(ClosedWindowMemory, OnlySceneWindowsKeepTheirGraphics)
{
    const struct
    {
        const char* name;
        bool releases;
    } cases[] = {
        {"RootWindow", false},
        {"RootWindow12", false},
        {"", true},
        {"DevTools", true},
        {"FpsCounter", true},
        {"rootWindow", true}, // the scene windows' prefix is matched as written
        {"ParameterRootWindow", true},
    };
    for (const auto& c : cases) {
        QWindow window;
        window.setObjectName(QString::fromLatin1(c.name));
        EXPECT_EQ(ClosedWindowMemory::releasesWhenHidden(window), c.releases) << c.name;
    }
}

// A window with something to draw, shown until it has drawn a frame.
struct ShownWindow
{
    QQuickWindow window;

    explicit ShownWindow(const char* name)
    {
        window.setObjectName(QString::fromLatin1(name));
        window.resize(240, 160);
        window.setColor(Qt::darkCyan);
    }
    bool showAndDraw()
    {
        viza_test::FrameCounter swapped(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, 20000))
            return false;
        window.update();
        return QTest::qWaitFor([&] { return swapped.count() > 0; }, 20000);
    }
};

TEST(ClosedWindowMemory, AHiddenWindowDropsItsSceneGraphAndDrawsAgainWhenShown)
{
    ClosedWindowMemory memory;
    ShownWindow shown("EffectWindow");
    ASSERT_TRUE(shown.showAndDraw());
    EXPECT_FALSE(shown.window.isPersistentSceneGraph());
    EXPECT_FALSE(shown.window.isPersistentGraphics());

    QSignalSpy invalidated(&shown.window, &QQuickWindow::sceneGraphInvalidated);
    shown.window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return invalidated.count() > 0; }, 20000));

    // Shown again it makes its graphics anew and draws.
    ASSERT_TRUE(shown.showAndDraw());
    const QImage picture = shown.window.grabWindow();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::darkCyan));
}

TEST(ClosedWindowMemory, ASceneWindowKeepsItsSceneGraphWhenHidden)
{
    ClosedWindowMemory memory;
    ShownWindow shown("RootWindow3");
    ASSERT_TRUE(shown.showAndDraw());
    EXPECT_TRUE(shown.window.isPersistentSceneGraph());
    EXPECT_TRUE(shown.window.isPersistentGraphics());
    QSignalSpy invalidated(&shown.window, &QQuickWindow::sceneGraphInvalidated);
    // Hiding waits for the render thread's release where there is one, so none came by now.
    shown.window.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(invalidated.count(), 0);
    ASSERT_TRUE(shown.showAndDraw());
}

TEST(ClosedWindowMemory, WindowsAreLeftAsTheyAreWithoutIt)
{
    std::optional<ShownWindow> shown;
    {
        ClosedWindowMemory memory;
    }
    shown.emplace("EffectWindow");
    ASSERT_TRUE(shown->showAndDraw());
    EXPECT_TRUE(shown->window.isPersistentSceneGraph());
}

} // namespace
