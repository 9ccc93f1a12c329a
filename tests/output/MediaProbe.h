#pragma once
// Written videos read back with Debian's ffprobe and ffmpeg.
#include <QByteArray>
#include <QColor>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace mediaprobe {

inline QByteArray output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// What ffprobe says of a file's streams, one line per stream, or of the file (ENTRIES
// "format=duration"), as comma-separated values.
inline QStringList probe(const QString& file, const QString& entries, bool countFrames = false)
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (countFrames)
        arguments << QStringLiteral("-count_frames");
    arguments << QStringLiteral("-show_entries") << entries << QStringLiteral("-of") << QStringLiteral("csv=p=0")
              << file;
    return QString::fromUtf8(output(QStringLiteral("ffprobe"), arguments))
        .trimmed()
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline double duration(const QString& file)
{
    return probe(file, QStringLiteral("format=duration")).value(0).toDouble();
}

// One stream's video or audio facts: its frame rate (as a fraction), frames decoded and length.
struct Stream
{
    QString rate;
    int frames = 0;
    double seconds = 0;
};

inline Stream stream(const QString& file, const char* selector)
{
    const QStringList found =
        QString::fromUtf8(output(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                  QStringLiteral("-select_streams"), QString::fromLatin1(selector),
                                  QStringLiteral("-show_entries"),
                                  QStringLiteral("stream=r_frame_rate,nb_read_frames,duration"),
                                  QStringLiteral("-of"), QStringLiteral("default=nw=1"), file}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Stream s;
    for (const QString& line : found) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QStringLiteral("r_frame_rate=")))
            s.rate = value;
        else if (line.startsWith(QStringLiteral("nb_read_frames=")))
            s.frames = value.toInt();
        else if (line.startsWith(QStringLiteral("duration=")))
            s.seconds = value.toDouble();
    }
    return s;
}

// The mean colour of every decoded video frame, in order.
inline std::vector<QColor> frameColours(const QString& file)
{
    const QByteArray rgb = output(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                   QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-vf"), QStringLiteral("scale=1:1:flags=area"), QStringLiteral("-f"),
                                   QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                                   QStringLiteral("-")});
    std::vector<QColor> colours;
    for (qsizetype i = 0; i + 2 < rgb.size(); i += 3)
        colours.emplace_back(quint8(rgb[i]), quint8(rgb[i + 1]), quint8(rgb[i + 2]));
    return colours;
}

} // namespace mediaprobe
