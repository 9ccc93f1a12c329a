#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A small red PNG, the texture of the writer-made models the benchmarks load.
inline QByteArray solidPngBytes(int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
