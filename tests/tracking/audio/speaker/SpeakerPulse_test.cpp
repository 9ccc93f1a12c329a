#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "../../../support/CaptureLog.h"
#include "tracking/audio/Speaker.h"

namespace {

using Vexalo::Orvena::Audio::Speaker;

QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

template <typename Condition>
bool waitUntil(Condition condition, int ms = 5000)
{
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QAudioDevice output(const QByteArray& id)
{
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        if (device.id() == id)
            return device;
    return {};
}

// A null sink of the private server: an output that takes sound and plays it nowhere.
class NullSink
{
public:
    explicit NullSink(const char* name)
        : m_name(name)
    {
        m_module = pactl({"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(name)});
        waitUntil([this] { return !device().isNull(); });
    }
    ~NullSink() { unload(); }
    void unload()
    {
        if (!m_module.isEmpty())
            pactl({"unload-module", m_module});
        m_module.clear();
    }
    QAudioDevice device() const { return output(m_name); }

private:
    QByteArray m_name;
    QString m_module;
};

QByteArray wav(int samples)
{
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        reinterpret_cast<qint16*>(pcm.data())[i] = qint16((i % 48) * 400 - 9600);
    auto put = [](QByteArray& out, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray out("RIFF");
    put(out, quint32(36 + pcm.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, 24000, 4);
    put(out, 48000, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, quint32(pcm.size()), 4);
    return out + pcm;
}

const char* recreated = "Speaker: sink 再作成（フォーマット/デバイス変更 または 停止済み）";

TEST(SpeakerPulse, PlaysReusesAndRecreatesOnADeviceChange)
{
    NullSink first("speaker_first");
    NullSink second("speaker_second");
    ASSERT_FALSE(first.device().isNull());
    ASSERT_FALSE(second.device().isNull());
    CaptureLog log;
    Speaker speaker;
    speaker.setDevice(first.device());
    QSignalSpy started(&speaker, &Speaker::started);
    QSignalSpy finished(&speaker, &Speaker::finished);
    ASSERT_TRUE(speaker.play(wav(2400)));
    EXPECT_TRUE(speaker.isBusy());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(log.hasExactly(QtDebugMsg, "Speaker: 再生開始 wav.size=4844"));
    EXPECT_TRUE(log.hasExactly(QtDebugMsg, "Speaker: 再生終了 wav.size=4844"));
    EXPECT_FALSE(speaker.isBusy());

    ASSERT_TRUE(speaker.play(wav(1200)));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 0);

    QSignalSpy changed(&speaker, &Speaker::deviceChanged);
    speaker.setDevice(second.device());
    speaker.setDevice(second.device());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(speaker.play(wav(1200)));
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 1);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    EXPECT_EQ(started.count(), 3);
}

TEST(SpeakerPulse, WarmUpOpensTheSinkTheFirstPlayReuses)
{
    NullSink sink("speaker_warm");
    CaptureLog log;
    Speaker speaker;
    speaker.setDevice(sink.device());
    QSignalSpy started(&speaker, &Speaker::started);
    QSignalSpy finished(&speaker, &Speaker::finished);
    speaker.warmup();
    EXPECT_TRUE(log.has(QtDebugMsg, "Speaker: warmup 完了 format="));
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(speaker.play(wav(1200)));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 0);
}

} // namespace
