// Draws the program's own pictures that are compiled into its resources:
//   viza-images idle <out.png>   the virtual camera's idle picture, 1920 x 1920, whose middle
//                                band (rows 420 to 1499) the device shows while no window sends
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

QImage drawIdle()
{
    QImage image(1920, 1920, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 1920);
    sky.setColorAt(0.0, QColor(0x2b, 0x1d, 0x4a));
    sky.setColorAt(0.5, QColor(0x4a, 0x2f, 0x7a));
    sky.setColorAt(1.0, QColor(0x1c, 0x14, 0x33));
    painter.fillRect(image.rect(), sky);

    // Soft lights in the background.
    const struct
    {
        int x, y, r;
        QColor colour;
    } glows[] = {
        {360, 700, 420, QColor(0xff, 0x8f, 0xc7, 90)},
        {1560, 1250, 480, QColor(0x7f, 0xd6, 0xff, 80)},
        {980, 520, 300, QColor(0xff, 0xe0, 0x8a, 60)},
    };
    for (const auto& glow : glows) {
        QRadialGradient light(glow.x, glow.y, glow.r);
        light.setColorAt(0.0, glow.colour);
        light.setColorAt(1.0, QColor(glow.colour.red(), glow.colour.green(), glow.colour.blue(), 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(QPoint(glow.x, glow.y), glow.r, glow.r);
    }

    // A camera in the middle, resting: body, lens and a closed shutter line.
    const QRectF body(660, 780, 600, 380);
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 14));
    painter.drawRoundedRect(body, 60, 60);
    QPainterPath finder;
    finder.addRoundedRect(QRectF(780, 720, 160, 70), 20, 20);
    painter.drawPath(finder);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPointF(960, 970), 130, 130);
    painter.setPen(QPen(QColor(255, 255, 255, 230), 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(880, 970), QPointF(1040, 970));

    // Three resting dots below it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(900 + i * 60, 1260), 14, 14);
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "idle") != 0) {
        std::fprintf(stderr, "usage: viza-images idle <out.png>\n");
        return 2;
    }
    if (!drawIdle().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "viza-images: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
