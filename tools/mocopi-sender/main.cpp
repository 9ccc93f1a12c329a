// viza-mocopi-sender: streams mocopi packets of a scripted pose to a UDP port, from a chosen
// local address, as a mocopi sender would: a skeleton definition first and again every
// second, and frames at the chosen rate.
//
//   viza-mocopi-sender --port N [--to 127.0.0.1] [--from 127.0.0.2] [--rate 60]
//                      [--frames N] [--pose rest|wave|turn]
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include "mocopi-sender/MocopiPacketWriter.h"

namespace {

using MocopiWriter::Pose;

// The pose at time t (seconds): "wave" raises the left arm sideways and swings its lower arm
// while the head turns from side to side; "turn" only turns the head.
std::vector<Pose> poseAt(const std::vector<MocopiWriter::SkeletonBone>& skeleton, const QString& pose, double t)
{
    std::vector<Pose> poses = MocopiWriter::restPoses(skeleton);
    const float swing = float(std::sin(t * 2.0 * 3.14159265358979 * 0.8));
    if (pose == QLatin1String("wave") || pose == QLatin1String("turn"))
        poses[10].rotation = MocopiWriter::rotation(25.0f * swing, 0.0f, 1.0f, 0.0f);
    if (pose == QLatin1String("wave")) {
        poses[16].rotation = MocopiWriter::rotation(-100.0f, 0.0f, 0.0f, 1.0f);
        poses[17].rotation = MocopiWriter::rotation(-60.0f + 30.0f * swing, 0.0f, 0.0f, 1.0f);
    }
    return poses;
}

QByteArray bytes(const MocopiWriter::Bytes& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"port", "Destination UDP port.", "port"},
        {"to", "Destination address (default 127.0.0.1).", "address", "127.0.0.1"},
        {"from", "Local address to send from (default 127.0.0.1).", "address", "127.0.0.1"},
        {"rate", "Frames a second (default 60).", "rate", "60"},
        {"frames", "Frames to send, 0 for no end (default 0).", "count", "0"},
        {"pose", "rest, wave or turn (default wave).", "pose", "wave"},
    });
    parser.process(app);
    bool ok = false;
    const int port = parser.value("port").toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        std::fprintf(stderr, "viza-mocopi-sender: --port 1..65535 is needed\n");
        return 2;
    }
    const QHostAddress to(parser.value("to"));
    const QHostAddress from(parser.value("from"));
    const double rate = parser.value("rate").toDouble();
    const qint64 frames = parser.value("frames").toLongLong();
    const QString pose = parser.value("pose");
    if (to.isNull() || from.isNull() || !(rate > 0.0 && rate <= 1000.0)) {
        std::fprintf(stderr, "viza-mocopi-sender: bad --to, --from or --rate\n");
        return 2;
    }

    QUdpSocket socket;
    if (!socket.bind(from, 0)) {
        std::fprintf(stderr, "viza-mocopi-sender: cannot send from %s: %s\n", qPrintable(from.toString()),
                     qPrintable(socket.errorString()));
        return 1;
    }
    std::printf("sending from %s:%u to %s:%d\n", qPrintable(from.toString()), unsigned(socket.localPort()),
                qPrintable(to.toString()), port);
    std::fflush(stdout);

    const auto skeleton = MocopiWriter::standardSkeleton();
    const QByteArray definition = bytes(MocopiWriter::skeletonPacket(skeleton));
    const int definitionEvery = qMax(1, int(std::lround(rate)));
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (sent % definitionEvery == 0)
            socket.writeDatagram(definition, to, quint16(port));
        const double t = double(clock.nsecsElapsed()) / 1e9;
        MocopiWriter::FrameFields fields;
        fields.number = std::int32_t(sent);
        fields.time = float(t);
        fields.senderTime = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        socket.writeDatagram(bytes(MocopiWriter::framePacket(poseAt(skeleton, pose, t), fields)), to, quint16(port));
        ++sent;
        if (frames > 0 && sent >= frames)
            app.quit();
    });
    timer.start(std::chrono::milliseconds(qMax<qint64>(1, std::llround(1000.0 / rate))));
    return app.exec();
}
