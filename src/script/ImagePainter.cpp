#include "script/ImagePainter.h"

#include <cmath>

#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPen>

#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

namespace {

QString& baseDir()
{
    static QString folder;
    return folder;
}

// The picture's path inside the folder, links resolved; empty when the name leads outside it.
QString confinedPath(const QString& folder, const QString& fileName)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(folder + QLatin1Char('/') + fileName).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return {};
    return path;
}

} // namespace

struct ImagePainter::Impl
{
    QPen pen{QColor(Qt::red), 1.0};
    QBrush brush{Qt::black, Qt::SolidPattern};
    QFont font = QGuiApplication::font();
    QImage canvas{1024, 1024, QImage::Format_ARGB32};
    QHash<QString, QImage> imageCache;

    // One painter per drawing call, with the current pen, brush and font.
    template <class Draw>
    void draw(Draw drawing, bool antialiased = false)
    {
        QPainter painter(&canvas);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setFont(font);
        if (antialiased)
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawing(painter);
    }
};

ImagePainter::ImagePainter(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->canvas.fill(0);
}

ImagePainter::~ImagePainter() = default;

void ImagePainter::setImageBaseDir(const QString& folder)
{
    baseDir() = folder;
}

QString ImagePainter::imageBaseDir()
{
    return baseDir();
}

int ImagePainter::width() const
{
    return d->canvas.width();
}

int ImagePainter::height() const
{
    return d->canvas.height();
}

QColor ImagePainter::penColor() const
{
    return d->pen.color();
}

void ImagePainter::setPenColor(const QColor& color)
{
    if (d->pen.color() == color)
        return;
    d->pen.setColor(color);
    emit penColorChanged(color);
}

QColor ImagePainter::brushColor() const
{
    return d->brush.color();
}

void ImagePainter::setBrushColor(const QColor& color)
{
    if (d->brush.color() == color)
        return;
    d->brush.setColor(color);
    emit brushColorChanged(color);
}

QString ImagePainter::font() const
{
    return d->font.family();
}

void ImagePainter::setFont(const QString& family)
{
    if (d->font.family() == family)
        return;
    d->font.setFamily(family);
    emit fontChanged(family);
}

int ImagePainter::pointSize() const
{
    return d->font.pointSize();
}

void ImagePainter::setPointSize(int size)
{
    if (d->font.pointSize() == size)
        return;
    d->font.setPointSize(size);
    emit pointSizeChanged(size);
}

int ImagePainter::pixelSize() const
{
    return d->font.pixelSize();
}

void ImagePainter::setPixelSize(int size)
{
    if (d->font.pixelSize() == size)
        return;
    d->font.setPixelSize(size);
    emit pixelSizeChanged(size);
}

float ImagePainter::penWidth() const
{
    return float(d->pen.widthF());
}

void ImagePainter::setPenWidth(float width)
{
    // Not a number never equals itself: such a width is set, and announced, every time.
    if (double(width) == d->pen.widthF())
        return;
    d->pen.setWidthF(width);
    emit penWidthChanged(width);
}

QStringList ImagePainter::fontList() const
{
    return QFontDatabase::families();
}

void ImagePainter::clear()
{
    d->canvas.fill(0);
    emit painted();
}

void ImagePainter::drawText(int x, int y, const QString& text)
{
    const int left = x < 0 ? d->canvas.width() + x : x;
    const int top = y < 0 ? d->canvas.height() + y : y;
    d->draw(
        [&](QPainter& painter) {
            painter.drawText(QRectF(left, top, d->canvas.width() - left, d->canvas.height() - top), text,
                             QTextOption());
        },
        true);
    emit painted();
}

void ImagePainter::drawLine(int x1, int y1, int x2, int y2)
{
    d->draw([&](QPainter& painter) { painter.drawLine(x1, y1, x2, y2); });
}

void ImagePainter::drawPoint(int x, int y)
{
    d->draw([&](QPainter& painter) { painter.drawPoint(x, y); });
}

void ImagePainter::drawEllipse(int centerX, int centerY, int rx, int ry)
{
    d->draw([&](QPainter& painter) { painter.drawEllipse(QPoint(centerX, centerY), rx, ry); });
}

void ImagePainter::drawRect(int x, int y, int width, int height)
{
    d->draw([&](QPainter& painter) { painter.drawRect(x, y, width, height); });
}

void ImagePainter::drawCircle(int x, int y, int radius)
{
    drawEllipse(x, y, radius, radius);
}

void ImagePainter::drawImage(int x, int y, const QString& fileName)
{
    auto cached = d->imageCache.constFind(fileName);
    if (cached == d->imageCache.cend()) {
        // A name like "../x.png" must not reach pictures outside the scripts folder.
        const QString path = confinedPath(baseDir(), fileName);
        const QImage loaded = path.isEmpty() ? QImage() : QImage(path);
        if (loaded.isNull()) {
            qWarning() << "Failed to load image:" << fileName;
            return;
        }
        cached = d->imageCache.insert(fileName, loaded);
    }
    const float width = float(d->pen.widthF());
    const int side = int(width);
    const QImage stamp = cached->scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    d->draw([&](QPainter& painter) { painter.drawImage(QPointF(x - width / 2, y - width / 2), stamp); });
}

void ImagePainter::resize(const QSizeF& size)
{
    if (QSizeF(d->canvas.size()) == size)
        return;
    d->canvas = QImage(size.toSize(), QImage::Format_ARGB32);
    d->canvas.fill(0);
}

const QImage& ImagePainter::canvas() const
{
    return d->canvas;
}

bool ImagePainter::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
