#pragma once
// A recorder's surroundings for tests: a live core that is only the recorder's host, with
// settings of its own, and an encoder that takes, refuses and confirms as told.
#include <QObject>
#include <QTemporaryDir>

#include <deque>
#include <optional>

#include "core/settings/Settings.h"
#include "output/Recorder.h"
#include "output/RecorderHost.h"
#include "output/media/Encoder.h"
#include "output/media/MediaRecorder.h"

namespace recordertest {

using namespace Vexalo::Orvena::Viza;

class FakeHost : public QObject, public RecorderHost
{
public:
    FakeHost() { settings.setAnimationFps(30); }
    Settings* recorderSettings() const override { return &settings; }
    SceneView recorderScene(qint64 id) const override
    {
        if (id != sceneId)
            return {};
        return {true, rendererSize};
    }

    mutable Settings settings{nullptr};
    qint64 sceneId = 4;
    std::optional<QSize> rendererSize = QSize(64, 48);
};

// Takes frames while `accepting`, up to `capacity` at a time; finishes at once while
// `confirms`, else never.
class FakeEncoder : public Media::Encoder
{
public:
    void start(const Media::EncoderSettings& given) override { settings = given; }
    bool offerFrame(const Media::VideoFrame& frame) override
    {
        if (!accepting)
            return false;
        taken.push_back(frame);
        return true;
    }
    void offerAudio(const QByteArray&) override {}
    void finish() override
    {
        finishCalls++;
        if (confirms)
            emit finished();
    }
    qint64 durationMs() const override { return taken.empty() ? 0 : taken.back().endTime() / 1000; }

    // Has room again.
    void open()
    {
        accepting = true;
        emit readyForFrame();
    }
    void breakDown(const QString& text) { emit failed(text); }

    Media::EncoderSettings settings;
    std::vector<Media::VideoFrame> taken;
    bool accepting = true;
    bool confirms = true;
    int finishCalls = 0;
};

// Each recorder of a test writes with the fake encoder that `encoder` points to afterwards.
class FakeEncoding
{
public:
    FakeEncoding()
    {
        Media::MediaRecorder::setEncoderFactoryForTesting([this] {
            auto made = std::make_unique<FakeEncoder>();
            made->accepting = accepting;
            made->confirms = confirms;
            encoder = made.get();
            return made;
        });
    }
    ~FakeEncoding() { Media::MediaRecorder::setEncoderFactoryForTesting({}); }

    FakeEncoder* encoder = nullptr;
    bool accepting = true;
    bool confirms = true;
};

} // namespace recordertest
