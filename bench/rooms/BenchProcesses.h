#pragma once
// What the room benchmarks share: the application object their Qt networking needs, made once,
// and the helper processes they start (the room server, the storage stand-in), which say the
// port they listen on.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace RoomBench {

inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "rooms_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A process that prints "port N" once it listens.
class Listening
{
public:
    Listening(const QString& program, const QStringList& arguments)
    {
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        QElapsedTimer clock;
        clock.start();
        while (port == 0 && process.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            process.waitForReadyRead(100);
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("port "))
                    port = line.mid(5).toInt();
            }
        }
    }
    ~Listening()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    int port = 0;

private:
    QProcess process;
};

} // namespace RoomBench
