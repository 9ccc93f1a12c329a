#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "PulseServer.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using PulseServer::PipeSource;

const char* const kIds[5] = {"aa", "ih", "ou", "E", "oh"};
const char* const kValues[5] = {"LipSyncMouthA", "LipSyncMouthI", "LipSyncMouthU", "LipSyncMouthE", "LipSyncMouthO"};
const char kLetters[5] = {'a', 'i', 'u', 'e', 'o'};

viza::vowels::Wav spoken(char vowel)
{
    return viza::vowels::readWav(std::string(VOWEL_FIXTURES) + "/espeak_" + vowel + ".wav");
}

// The wizard's run with a person speaking into the microphone: espeak-ng's Japanese vowels
// through a pipe source (the sound server's blocks of 40 to 60 ms, of which the analyser hears
// the newest 10 ms), with the viseme library of the program. The fitted scales stay within their
// bounds, and each vowel spoken again opens the mouth and leads the vowel values.
TEST(LipSyncCalibration, SpokenVowelsFitScalesUnderWhichEachVowelLeads)
{
    for (char v : kLetters)
        if (spoken(v).rate == 0)
            GTEST_SKIP() << "espeak-ng's fixtures were not generated";
    const int rate = spoken('a').rate;
    PipeSource mic("voice", rate, 1, "float32le");
    Viza::LipSyncManager manager;
    manager.analyser()->setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    manager.setInputDevice(mic.device());
    QSignalSpy published(&manager, &Viza::LipSyncManager::sourceParametersChanged);
    // When the analyser last heard an open mouth: on a loaded machine the sound server and the
    // input hand the sound on late, and a vowel's tail must not reach the next vowel's samples.
    QElapsedTimer clock;
    clock.start();
    qint64 lastOpen = 0;
    QObject::connect(&manager, &Viza::LipSyncManager::sourceParametersChanged, &manager,
                     [&](const Framework::SourceParameters& values) {
                         if (values.value(QStringLiteral("LipSyncMouthOpen")) > 0.02f)
                             lastOpen = clock.elapsed();
                     });

    // Says the vowel twice and waits until the analyser has heard the sound pass.
    const auto say = [&](int vowel) {
        const viza::vowels::Wav wav = spoken(kLetters[vowel]);
        std::vector<float> samples = wav.samples;
        samples.insert(samples.end(), wav.samples.begin(), wav.samples.end());
        samples.insert(samples.end(), std::size_t(rate / 5), 0.0f);
        const int ms = int(1000.0 * double(samples.size()) / rate);
        published.clear();
        mic.speak(std::move(samples), rate);
        PulseServer::waitUntil([] { return false; }, ms + 200);
        mic.finishSpeaking();
        PulseServer::waitUntil([&] { return clock.elapsed() - lastOpen >= 300; }, 10000);
    };

    manager.resetSamples();
    for (int vowel = 0; vowel < 5; ++vowel) {
        manager.startSampling(QString::fromLatin1(kIds[vowel]));
        ASSERT_TRUE(manager.lipSyncEnabled());
        say(vowel);
        ASSERT_GT(published.count(), 20) << kIds[vowel];
    }
    manager.stopSampling();
    QSignalSpy scalesChanged(&manager, &Viza::LipSyncManager::vowelScalesChanged);
    manager.applySamples();
    EXPECT_GT(scalesChanged.count(), 0);
    const QList<float> scales = manager.vowelScales();
    for (int vowel = 0; vowel < 5; ++vowel) {
        EXPECT_GE(scales[vowel], 0.1f) << kIds[vowel];
        EXPECT_LE(scales[vowel], 10.0f) << kIds[vowel];
    }

    for (int vowel = 0; vowel < 5; ++vowel) {
        say(vowel);
        float open = 0.0f;
        float sums[5] = {};
        for (const QList<QVariant>& args : published) {
            const auto values = args.at(0).value<Framework::SourceParameters>();
            open += values.value(QStringLiteral("LipSyncMouthOpen"));
            for (int other = 0; other < 5; ++other)
                sums[other] += values.value(QString::fromLatin1(kValues[other]));
        }
        EXPECT_GT(open, 1.0f) << kIds[vowel];
        for (int other = 0; other < 5; ++other)
            if (other != vowel) {
                EXPECT_GT(sums[vowel], sums[other]) << kIds[vowel] << " against " << kIds[other] << " over "
                                                    << published.count() << " values, scales " << scales[0] << ' '
                                                    << scales[1] << ' ' << scales[2] << ' ' << scales[3] << ' '
                                                    << scales[4];
            }
    }
}

} // namespace
