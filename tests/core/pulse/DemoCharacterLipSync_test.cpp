// The whole lip-sync path on the demo character: a microphone of the private sound server (a
// pipe source) speaks, the core's lip-sync manager analyses it with the program's viseme
// library, and the model's mouth parameter follows, frame by frame on the real clock.
#include <chrono>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "PulseServer.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using PulseServer::PipeSource;

class DemoCharacterLipSync : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
        ASSERT_FALSE(found.isEmpty());
        core->settings()->setAutoBlinkEnabled(false);
        scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath(found.first())));
        ASSERT_TRUE(added.has_value());
        model = *added;
        model->setIdleMotionEnabled(false);
        mouth = model->parameter("ParamMouthOpenY");
        ASSERT_NE(mouth, nullptr);
        lipSync = core->lipSyncManager();
        ASSERT_NE(lipSync, nullptr);
        lipSync->analyser()->setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    }

    // Runs the program's frames (60 a second) for the time given; the mouth's value of each.
    std::vector<float> run(int ms)
    {
        std::vector<float> values;
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
            QTest::qWait(16);
            frameNs += 16'000'000;
            model->update(frameNs, Framework::TrackingClock::nowTicks());
            values.push_back(mouth->baseValue());
        }
        return values;
    }

    QTemporaryDir home;
    Scene* scene = nullptr;
    Model* model = nullptr;
    Framework::Parameter* mouth = nullptr;
    LipSyncManager* lipSync = nullptr;
    qint64 frameNs = 1;
};

float highest(const std::vector<float>& values)
{
    float top = -1e30f;
    for (float v : values)
        top = std::max(top, v);
    return top;
}

} // namespace

TEST_F(DemoCharacterLipSync, TheMouthOpensWhileTheMicrophoneSpeaksAndClosesAfter)
{
    PipeSource mic("speech", 48000, 1, "float32le");
    ASSERT_FALSE(mic.device().isNull());
    lipSync->setInputDevice(mic.device());
    lipSync->setLipSyncEnabled(true);
    ASSERT_TRUE(lipSync->lipSyncEnabled());
    QSignalSpy published(lipSync, &LipSyncManager::sourceParametersChanged);

    // The silent microphone leaves the mouth where the model holds it.
    const std::vector<float> before = run(400);
    const float closed = before.back();
    EXPECT_NEAR(highest(before), closed, 0.05f);

    // "a", "o", "a" as a speaker says them, then the quiet a microphone goes on sending (a pipe
    // source sends nothing while its FIFO is empty).
    const viza::vowels::Voice voice{.rate = 48000, .pitch = 130.0f, .seconds = 0.4f};
    std::vector<float> speech;
    for (char letter : {'a', 'o', 'a'}) {
        const std::vector<float> part = viza::vowels::vowel(letter, voice);
        speech.insert(speech.end(), part.begin(), part.end());
    }
    speech.resize(speech.size() + 48000 * 3 / 2, 0.0f);
    mic.speak(speech, 48000);
    const std::vector<float> speaking = run(1200);
    ASSERT_GT(published.count(), 20) << "the manager heard the microphone";
    const float range = mouth->maximumValue() - mouth->minimumValue();
    EXPECT_GT(highest(speaking), closed + 0.3f * range) << "the mouth opened while speaking";

    // The off delay and the model's smoothing pass; the mouth is back where it was.
    const std::vector<float> after = run(1300);
    mic.finishSpeaking();
    EXPECT_NEAR(after.back(), closed, 0.05f * range);

    // With its lip sync off the model no longer listens.
    model->setLipSyncEnabled(false);
    mic.speak(speech, 48000);
    const std::vector<float> ignored = run(1200);
    mic.finishSpeaking();
    EXPECT_NEAR(highest(ignored), closed, 0.05f * range);
}
