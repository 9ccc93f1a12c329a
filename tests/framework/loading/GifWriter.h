#pragma once
// A small GIF89a writer for test pictures: a fixed 256-colour palette (a 6×6×6 cube and
// greys) and LZW codes kept at 9 bits by a clear code every 200 codes.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

namespace GifFixtures {

inline int paletteIndex(QRgb c)
{
    return qRed(c) / 51 * 36 + qGreen(c) / 51 * 6 + qBlue(c) / 51;
}

class BitWriter
{
public:
    void put(int code, int width)
    {
        for (int i = 0; i < width; ++i) {
            m_byte |= ((code >> i) & 1) << m_bits;
            if (++m_bits == 8) {
                m_data.append(char(m_byte));
                m_byte = 0;
                m_bits = 0;
            }
        }
    }
    QByteArray finish()
    {
        if (m_bits)
            m_data.append(char(m_byte));
        return m_data;
    }

private:
    QByteArray m_data;
    int m_byte = 0;
    int m_bits = 0;
};

inline void putShort(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Frames of one size; `delayMs` per frame (in hundredths of a second in the file). A
// `screen` other than the frames' size is written as the logical screen.
inline QByteArray writeGif(const QList<QImage>& frames, int delayMs, QSize screen = {})
{
    const QSize size = frames.value(0).size();
    if (!screen.isValid())
        screen = size;
    QByteArray out("GIF89a");
    putShort(out, screen.width());
    putShort(out, screen.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int r = i < 216 ? i / 36 * 51 : (i - 216) * 6;
        const int g = i < 216 ? i / 6 % 6 * 51 : (i - 216) * 6;
        const int b = i < 216 ? i % 6 * 51 : (i - 216) * 6;
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04)); // dispose: leave in place
        putShort(out, delayMs / 10);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, size.width());
        putShort(out, size.height());
        out.append(char(0));
        out.append(char(8)); // minimum code size
        BitWriter bits;
        bits.put(256, 9);
        int sinceClear = 0;
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                bits.put(paletteIndex(rgb.pixel(x, y)), 9);
                if (++sinceClear == 200) {
                    bits.put(256, 9);
                    sinceClear = 0;
                }
            }
        }
        bits.put(257, 9);
        const QByteArray data = bits.finish();
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// `count` frames of `size`, each a different flat colour of the palette.
inline QList<QImage> colourFrames(int count, QSize size)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(QColor::fromRgb(i % 6 * 51, i / 6 % 6 * 51, 255 - i % 6 * 51));
        frames.append(frame);
    }
    return frames;
}

} // namespace GifFixtures
