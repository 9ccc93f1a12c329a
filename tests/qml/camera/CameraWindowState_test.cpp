// The camera window's busy mark and hints on a clock the test moves.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "qml/camera/AdjusterItem.h"
#include "qml/camera/CameraWindowState.h"

namespace {

using Vexalo::Orvena::Viza::Qml::AdjusterItem;
using Vexalo::Orvena::Viza::Qml::CameraWindowState;

class CameraWindowStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        state.setClock([this] { return now; });
        state.setFormVisible(true);
        state.setPreviewVisible(true);
    }
    void advance(qint64 ms)
    {
        now += ms;
        state.poll();
    }

    qint64 now = 1000;
    CameraWindowState state;
};

TEST_F(CameraWindowStateTest, BusyUntilAFrameAndAgainHalfASecondAfterTheLast)
{
    EXPECT_TRUE(state.busy());
    QSignalSpy busy(&state, &CameraWindowState::busyChanged);
    state.frameProcessed();
    EXPECT_FALSE(state.busy());
    advance(300);
    state.frameProcessed();
    advance(499);
    EXPECT_FALSE(state.busy()) << "the last frame restarted the 500 ms";
    advance(1);
    EXPECT_TRUE(state.busy());
    EXPECT_EQ(busy.count(), 2);
}

TEST_F(CameraWindowStateTest, TheBusyHintComesAfterFiveSecondsWhileThePreviewShows)
{
    advance(4999);
    EXPECT_FALSE(state.showBusyFaq());
    advance(1);
    EXPECT_TRUE(state.showBusyFaq());

    // The condition ends: the hint goes; it begins anew: the delay starts again.
    state.frameProcessed();
    EXPECT_FALSE(state.showBusyFaq());
    advance(500);
    EXPECT_TRUE(state.busy());
    advance(4999);
    EXPECT_FALSE(state.showBusyFaq());
    state.setPreviewVisible(false);
    advance(10);
    EXPECT_FALSE(state.showBusyFaq());
    state.setPreviewVisible(true);
    advance(4999);
    EXPECT_FALSE(state.showBusyFaq());
    advance(1);
    EXPECT_TRUE(state.showBusyFaq());
}

TEST_F(CameraWindowStateTest, TheTrackingHintComesAfterFiveSecondsOfFramesWithoutAFace)
{
    AdjusterItem faceFound(1, QStringLiteral("FaceFound"));
    state.setFaceFoundAdjuster(&faceFound);
    const auto frame = [&](qint64 ms, float found) {
        for (qint64 t = 0; t < ms; t += 100) {
            faceFound.setValue(found);
            state.frameProcessed();
            advance(100);
        }
    };
    frame(4900, 0.0f);
    EXPECT_FALSE(state.showTrackingFaq());
    frame(200, 0.0f);
    EXPECT_TRUE(state.showTrackingFaq());
    EXPECT_FALSE(state.showBusyFaq());
    frame(100, 1.0f);
    EXPECT_FALSE(state.showTrackingFaq());
    frame(6000, 1.0f);
    EXPECT_FALSE(state.showTrackingFaq());

    // A face seen takes the hint away at once, before the next frame is processed.
    frame(5100, 0.0f);
    EXPECT_TRUE(state.showTrackingFaq());
    faceFound.setValue(1.0f);
    EXPECT_FALSE(state.showTrackingFaq());
    frame(100, 1.0f);

    // Without a face-found row no face is seen.
    state.setFaceFoundAdjuster(nullptr);
    frame(5100, 1.0f);
    EXPECT_TRUE(state.showTrackingFaq());
    // A hidden form shows no hint.
    state.setFormVisible(false);
    EXPECT_FALSE(state.showTrackingFaq());
}

} // namespace
