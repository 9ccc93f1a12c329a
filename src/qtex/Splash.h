#pragma once
#include <QSplashScreen>
#include <QString>

namespace Vexalo::Orvena::QtEx {

// The picture window that stands on the screen while the program starts. It keeps a status
// text for those who watch it, but draws nothing over the picture.
class Splash : public QSplashScreen
{
    Q_OBJECT
public:
    // The text (the version) is kept by nobody and shown nowhere.
    explicit Splash(const QString& text = QString());
    ~Splash() override;

    QString status() const;
    // A new text repaints at once, even while start-up keeps the event loop busy.
    void setStatus(const QString& status);

signals:
    void statusChanged(QString status);

protected:
    void drawContents(QPainter* painter) override;

private:
    QString current;
};

} // namespace Vexalo::Orvena::QtEx
