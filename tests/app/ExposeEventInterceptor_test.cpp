#include "app/ExposeEventInterceptor.h"

#include <cctype>
#include <string>
#include <vector>

#include <QWindow>
#include <private/qwindow_p.h>
#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::ExposeEventInterceptor;

// Counts the Expose events Qt delivers to it.
class CountingWindow : public QWindow
{
public:
    int exposes = 0;

protected:
    void exposeEvent(QExposeEvent*) override { ++exposes; }
};

// What Qt knows of the window when the platform's event comes, and what the event says.
struct Expose
{
    bool alreadyExposed = true;
    bool resizePending = false;
    bool shown = true; // the program shows the window
    bool reportsExposed = true;
    QRegion region; // what must be drawn again; empty: nothing
};

// One Expose event from the platform; true when Qt delivered it.
bool send(ExposeEventInterceptor& interceptor, CountingWindow& window, const Expose& e)
{
    QWindowPrivate* p = qt_window_private(&window);
    p->exposed = e.alreadyExposed;
    p->resizeEventPending = e.resizePending;
    p->visible = e.shown;
    p->receivedExpose = true;
    QWindowSystemInterfacePrivate::ExposeEvent event(&window, e.region);
    event.isExposed = e.reportsExposed;
    const int before = window.exposes;
    EXPECT_TRUE(interceptor.sendEvent(&event));
    return window.exposes > before;
}

const QRegion uncovered(0, 0, 10, 10);
const Expose firstExposure{false, false, true, true, uncovered};
const Expose repeatWithNothingNew{true, false, true, true, {}};
const Expose covered{true, false, true, false, {}};
const Expose partUncovered{true, false, true, true, uncovered};
const Expose otherPartUncovered{true, false, true, true, QRegion(40, 0, 10, 10)};
const Expose duringResize{true, true, true, true, {}};
const Expose hiddenByTheProgram{true, false, false, false, {}};

struct Step
{
    Expose expose;
    bool delivered;
};

struct Sequence
{
    const char* what;
    bool titled;
    std::vector<Step> steps;
};
void PrintTo(const Sequence& c, std::ostream* os)
{
    *os << c.what;
}

class ExposeSequences : public testing::TestWithParam<Sequence>
{};

TEST_P(ExposeSequences, DeliverWhatAsksForPixels)
{
    ExposeEventInterceptor interceptor;
    CountingWindow window;
    if (GetParam().titled)
        window.setTitle(QStringLiteral("orvena VIZA"));
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i)
        EXPECT_EQ(send(interceptor, window, GetParam().steps[i].expose), GetParam().steps[i].delivered) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ExposeSequences,
    testing::Values(
        Sequence{
            "a titled window gets its first empty repeat and no more",
            true,
            {{firstExposure, true}, {repeatWithNothingNew, true}, {repeatWithNothingNew, false}, {covered, false}}},
        Sequence{"every part uncovered is drawn again, the same part too",
                 true,
                 {{firstExposure, true},
                  {repeatWithNothingNew, true},
                  {partUncovered, true},
                  {otherPartUncovered, true},
                  {partUncovered, true},
                  {repeatWithNothingNew, false}}},
        Sequence{
            "a covered window keeps drawing, and draws what is uncovered",
            true,
            {{firstExposure, true}, {covered, true}, {firstExposure, true}, {covered, false}, {partUncovered, true}}},
        Sequence{"a dialog hidden and shown again is exposed anew",
                 true,
                 {{firstExposure, true},
                  {repeatWithNothingNew, true},
                  {hiddenByTheProgram, true},
                  {firstExposure, true},
                  {partUncovered, true}}},
        Sequence{"an untitled window gets every expose",
                 false,
                 {{firstExposure, true}, {repeatWithNothingNew, true}, {repeatWithNothingNew, true}, {covered, true}}},
        Sequence{"a part uncovered during a resize is drawn",
                 true,
                 {{firstExposure, true}, {Expose{true, true, true, true, uncovered}, true}}}),
    [](const testing::TestParamInfo<Sequence>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ExposeEventInterceptor, AnEmptyExposeDuringAResizeIsDroppedAndEveryWindowStartsOver)
{
    ExposeEventInterceptor interceptor;
    CountingWindow main;
    CountingWindow other;
    main.setTitle(QStringLiteral("main"));
    other.setTitle(QStringLiteral("other"));
    EXPECT_TRUE(send(interceptor, main, repeatWithNothingNew));
    EXPECT_TRUE(send(interceptor, other, repeatWithNothingNew));
    EXPECT_FALSE(send(interceptor, other, repeatWithNothingNew));

    EXPECT_FALSE(send(interceptor, main, duringResize));
    EXPECT_FALSE(send(interceptor, main, duringResize));
    EXPECT_TRUE(send(interceptor, main, repeatWithNothingNew)) << "known again only after the next exposure";
    EXPECT_FALSE(send(interceptor, main, repeatWithNothingNew));
    EXPECT_TRUE(send(interceptor, other, repeatWithNothingNew)) << "the resize of one window emptied the set for all";
}

TEST(ExposeEventInterceptor, OtherEventsAndGoneWindowsPassThrough)
{
    ExposeEventInterceptor interceptor;
    auto window = std::make_unique<CountingWindow>();
    QWindowSystemInterfacePrivate::ExposeEvent event(window.get(), QRegion(0, 0, 1, 1));
    window.reset();
    EXPECT_TRUE(interceptor.sendEvent(&event));

    CountingWindow titled;
    titled.setTitle(QStringLiteral("t"));
    QWindowSystemInterfacePrivate::WindowScreenChangedEvent screenChanged(&titled, titled.screen());
    EXPECT_TRUE(interceptor.sendEvent(&screenChanged));
}

} // namespace
