// One sentence spoken, timed in pairs in the same run: a speech request through the synthesizer
// and this build's engine library (audio query, speed edit, synthesis, WAV copy, the pool task
// and the result signal) beside espeak-ng's synthesis of the same text alone, which the engine
// does underneath. Counter "ratio", goal at most 1.2: the synthesizer's own work adds at most
// 20 %.

#include <chrono>
#include <cstring>
#include <vector>

#include <espeak-ng/speak_lib.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "online/voice/Synthesizer.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;

const char* const kText = "こんにちは、きょうはいいてんきですね。";
constexpr quint32 kStyle = 3;

// The engine library speaks through the same espeak-ng in this process; its callback and this
// one both collect into the vector the call names.
std::vector<short> speakAlone(const char* text)
{
    std::vector<short> samples;
    espeak_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
    espeak_SetParameter(espeakPITCH, 35 + int(kStyle % 40), 0);
    espeak_Synth(text, std::strlen(text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    espeak_Synchronize();
    return samples;
}

void BM_SentenceThroughTheSynthesizer(benchmark::State& state)
{
    QTemporaryDir data;
    QDir root(data.path());
    root.mkpath(QStringLiteral("dict/open_jtalk_dic_utf_8-1.11"));
    root.mkpath(QStringLiteral("models/vvms"));
    QFile model(root.filePath(QStringLiteral("models/vvms/0.vvm")));
    if (!model.open(QIODevice::WriteOnly) || model.write("orvena-vvm 1\n3\n") < 0) {
        state.SkipWithError("cannot write the voice data");
        return;
    }
    model.close();
    Voicevox::Synthesizer::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
    Voicevox::Synthesizer synthesizer;
    if (!synthesizer.initialize(data.path())) {
        state.SkipWithError("the engine does not open");
        return;
    }
    QEventLoop loop;
    qsizetype bytes = 0;
    QObject::connect(&synthesizer, &Voicevox::Synthesizer::ttsFinished, &loop,
                     [&](const Voicevox::TtsResult& result, qulonglong) {
                         bytes = result.wav.size();
                         loop.quit();
                     });
    QObject::connect(&synthesizer, &Voicevox::Synthesizer::ttsErrorOccurred, &loop, [&] { loop.quit(); });
    // The first request loads the voice model; it is not what is measured.
    synthesizer.requestTts(QString::fromUtf8(kText), kStyle, 1.0, 0);
    loop.exec();

    espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) -> int {
        auto* out = static_cast<std::vector<short>*>(events->user_data);
        if (out && samples && count > 0)
            out->insert(out->end(), samples, samples + count);
        return 0;
    });
    espeak_SetVoiceByName("ja");

    double through = 0, alone = 0;
    qulonglong id = 1;
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bytes = 0;
        synthesizer.requestTts(QString::fromUtf8(kText), kStyle, 1.0, id++);
        loop.exec();
        const auto t1 = Clock::now();
        samples += speakAlone(kText).size();
        const auto t2 = Clock::now();
        through += std::chrono::duration<double>(t1 - t0).count();
        alone += std::chrono::duration<double>(t2 - t1).count();
        if (bytes == 0) {
            state.SkipWithError("no speech");
            return;
        }
    }
    benchmark::DoNotOptimize(samples);
    state.counters["ratio"] = alone > 0 ? through / alone : 0;
    viza::bench::Goals(state).atMost("ratio", alone > 0 ? through / alone : 0, 1.2, "x");
    state.counters["synthesizer_ms"] = 1000 * through / double(state.iterations());
    state.counters["espeak_ms"] = 1000 * alone / double(state.iterations());
}

BENCHMARK(BM_SentenceThroughTheSynthesizer)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
