#pragma once
#include <memory>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Framework {

// A script's drawing surface: a transparent 32-bit canvas (1024 x 1024 until the view that shows
// it sizes it) that the script draws on with a pen, a brush and a font. Each drawing call opens
// and closes its own painter, so nothing but the pixels carries over from one to the next.
class ImagePainter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height CONSTANT)
    Q_PROPERTY(QColor pen READ penColor WRITE setPenColor NOTIFY penColorChanged)
    Q_PROPERTY(QColor brush READ brushColor WRITE setBrushColor NOTIFY brushColorChanged)
    Q_PROPERTY(QString font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(int pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(float penWidth READ penWidth WRITE setPenWidth NOTIFY penWidthChanged)
    Q_PROPERTY(QStringList fontList READ fontList CONSTANT)

public:
    explicit ImagePainter(QObject* parent = nullptr);
    ~ImagePainter() override;

    // The folder drawImage reads pictures from (the application's scripts folder); nothing
    // outside it is read.
    static void setImageBaseDir(const QString& folder);
    static QString imageBaseDir();

    int width() const;
    int height() const;
    QColor penColor() const;
    void setPenColor(const QColor& color);
    QColor brushColor() const;
    void setBrushColor(const QColor& color);
    // The font's family.
    QString font() const;
    void setFont(const QString& family);
    int pointSize() const;
    void setPointSize(int size);
    int pixelSize() const;
    void setPixelSize(int size);
    float penWidth() const;
    void setPenWidth(float width);
    QStringList fontList() const;

    // Every pixel transparent, then painted().
    Q_INVOKABLE void clear();
    // From (x, y) to the lower right corner, wrapped at words; a negative x or y counts from the
    // right or lower edge. Then painted().
    Q_INVOKABLE void drawText(int x, int y, const QString& text);
    Q_INVOKABLE void drawLine(int x1, int y1, int x2, int y2);
    Q_INVOKABLE void drawPoint(int x, int y);
    Q_INVOKABLE void drawEllipse(int centerX, int centerY, int rx, int ry);
    Q_INVOKABLE void drawRect(int x, int y, int width, int height);
    Q_INVOKABLE void drawCircle(int x, int y, int radius);
    // A picture of the scripts folder as a square stamp of the pen's width centred on (x, y).
    Q_INVOKABLE void drawImage(int x, int y, const QString& fileName);

    // A new transparent canvas of that size (whole pixels); nothing when the size is the same.
    void resize(const QSizeF& size);
    const QImage& canvas() const;

signals:
    void painted();
    void penColorChanged(const QColor&);
    void brushColorChanged(const QColor&);
    void fontChanged(const QString&);
    void pointSizeChanged(int);
    void pixelSizeChanged(int);
    void penWidthChanged(float);

protected:
    bool event(QEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
