#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

// The private sound server the launcher started: pipe sources loaded and unloaded with pactl
// (a plugged and an unplugged microphone), fed through their FIFOs, and null sinks (outputs that
// play nowhere) for the speech tests.
namespace PulseServer {

inline QString root()
{
    return qEnvironmentVariable("VIZA_PULSE_ROOT");
}

inline QString pactl(const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // A loaded machine can take seconds to start pactl and have the server answer.
    const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
                      && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Runs the event loop until the condition holds, at most the time given.
template <typename Condition>
bool waitUntil(Condition condition, int ms = 20000)
{
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

inline QAudioDevice input(const QByteArray& id)
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == id)
            return device;
    return {};
}

inline QAudioDevice output(const QByteArray& id)
{
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        if (device.id() == id)
            return device;
    return {};
}

// An output of the server that takes sound and plays it nowhere; listed once constructed.
class NullSink
{
public:
    explicit NullSink(const char* name)
        : m_name(name)
    {
        m_module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=%1").arg(QLatin1String(name))});
        waitUntil([this] { return !device().isNull(); });
    }
    ~NullSink() { unload(); }
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    void unload()
    {
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), m_module});
        m_module.clear();
    }
    QAudioDevice device() const { return output(m_name); }

private:
    QByteArray m_name;
    QString m_module;
};

// A 24 kHz mono 16-bit WAV file around the samples, as the speech synthesizer sends them.
inline QByteArray wav24kMono(const QByteArray& pcm)
{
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

// Waits until the input with the id is listed (or gone), as long as the other waits.
inline bool waitForInput(const QByteArray& id, bool present = true)
{
    return waitUntil([&] { return input(id).isNull() != present; });
}

// A microphone of the server: a pipe source whose samples the test writes into its FIFO.
class PipeSource
{
public:
    PipeSource(const char* name, int rate = 48000, int channels = 1, const char* format = "float32le")
        : m_name(name), m_fifo(root() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".fifo"))
    {
        m_arguments = {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                       QStringLiteral("source_name=%1").arg(QLatin1String(name)),
                       QStringLiteral("file=%1").arg(m_fifo), QStringLiteral("rate=%1").arg(rate),
                       QStringLiteral("channels=%1").arg(channels), QStringLiteral("format=%1").arg(QLatin1String(format))};
        // Said here, so a test whose microphone never came shows why beside its later failure.
        if (!plug())
            qWarning("the pipe source %s was not loaded and listed", name);
    }
    ~PipeSource()
    {
        if (m_writer.joinable())
            m_writer.join();
        unplug();
    }
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    QByteArray id() const { return m_name; }
    QAudioDevice device() const { return input(m_name); }

    bool plug()
    {
        bool loaded = false;
        bool numbered = false;
        const int module = pactl(m_arguments, &loaded).toInt(&numbered);
        // A failed load leaves no module to unload: 0 would be the server's own socket.
        m_module = loaded && numbered ? module : -1;
        return m_module >= 0 && waitForInput(m_name, true);
    }
    bool unplug()
    {
        if (m_module < 0)
            return true;
        bool ok = false;
        pactl({QStringLiteral("unload-module"), QString::number(m_module)}, &ok);
        m_module = -1;
        return ok && waitForInput(m_name, false);
    }

    // Writes the samples into the FIFO in real time, 10 ms at a time, on a thread of its own:
    // the pipe source passes on whatever the FIFO holds at once, as a burst no microphone makes.
    void speak(std::vector<float> samples, int rate = 48000, int channels = 1)
    {
        if (m_writer.joinable())
            m_writer.join();
        // A source unplugged while its FIFO is written must not end the test.
        ::signal(SIGPIPE, SIG_IGN);
        m_writer = std::thread([fifo = m_fifo.toStdString(), samples = std::move(samples), rate, channels] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0)
                return;
            const std::size_t step = std::size_t(rate / 100 * channels);
            const auto start = std::chrono::steady_clock::now();
            for (std::size_t at = 0, k = 1; at < samples.size(); at += step, ++k) {
                const char* p = reinterpret_cast<const char*>(samples.data() + at);
                std::size_t left = std::min(step, samples.size() - at) * sizeof(float);
                while (left > 0) {
                    const ssize_t n = ::write(fd, p, left);
                    if (n <= 0) {
                        ::close(fd);
                        return;
                    }
                    p += n;
                    left -= std::size_t(n);
                }
                std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * k));
            }
            ::close(fd);
        });
    }
    // Waits until everything given to speak is written.
    void finishSpeaking()
    {
        if (m_writer.joinable())
            m_writer.join();
    }

private:
    QByteArray m_name;
    QString m_fifo;
    QStringList m_arguments;
    int m_module = -1;
    std::thread m_writer;
};

} // namespace PulseServer
