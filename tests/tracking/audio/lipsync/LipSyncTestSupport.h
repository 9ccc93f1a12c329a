#pragma once
#include <dlfcn.h>

#include <string>
#include <vector>

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "ScriptedOVRLipSync.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/lipsync/OVRLipSyncLoader.h"

namespace LipSyncTest {

inline QString folder(const char* variant)
{
    return QString::fromUtf8(OVR_ROOT) + QLatin1Char('/') + QLatin1String(variant);
}

// Holds the scripted library loaded for the whole test, so the binding's loads share its
// state, which starts afresh.
class ScriptedLibrary
{
public:
    explicit ScriptedLibrary(const char* variant = "scripted") : directory(folder(variant))
    {
        const std::string path = directory.toStdString() + "/libOVRLipSync.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (auto fn = handle ? reinterpret_cast<ScriptedOVRStateFn>(dlsym(handle, "ovrLipSyncScript")) : nullptr) {
            state = fn();
            *state = ScriptedOVRState{};
        }
    }
    ~ScriptedLibrary()
    {
        if (handle)
            dlclose(handle);
    }
    ScriptedLibrary(const ScriptedLibrary&) = delete;
    ScriptedLibrary& operator=(const ScriptedLibrary&) = delete;

    QString directory;
    void* handle = nullptr;
    ScriptedOVRState* state = nullptr;
};

// Collects the loader's standard-error lines while it lives.
class ErrorLines
{
public:
    ErrorLines()
    {
        lines().clear();
        previous = Vexalo::Orvena::LipSync::OVRLoader::setErrorSink([](const char* line) { lines().push_back(line); });
    }
    ~ErrorLines() { Vexalo::Orvena::LipSync::OVRLoader::setErrorSink(previous); }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> all;
        return all;
    }

private:
    Vexalo::Orvena::LipSync::OVRLoader::ErrorSink previous;
};

// A tracking clock the test moves by hand, in milliseconds.
class FakeClock
{
public:
    FakeClock()
    {
        Vexalo::Orvena::Framework::TrackingClock::setSource([this] { return ms * 10000; });
    }
    ~FakeClock() { Vexalo::Orvena::Framework::TrackingClock::setSource({}); }
    std::int64_t ms = 1'000'000;
};

inline QAudioFormat format(QAudioFormat::SampleFormat sampleFormat, int channels, int rate = 48000)
{
    QAudioFormat f;
    f.setSampleFormat(sampleFormat);
    f.setChannelCount(channels);
    f.setSampleRate(rate);
    return f;
}

inline QByteArray floats(const std::vector<float>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

inline QByteArray constantFloats(float value, int count = 480)
{
    return floats(std::vector<float>(std::size_t(count), value));
}

} // namespace LipSyncTest
