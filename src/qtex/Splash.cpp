#include "qtex/Splash.h"

#include <QCoreApplication>

namespace Vexalo::Orvena::QtEx {

Splash::Splash(const QString& text)
    : QSplashScreen(QPixmap())
{
    Q_UNUSED(text);
}

Splash::~Splash() = default;

QString Splash::status() const
{
    return current;
}

void Splash::setStatus(const QString& status)
{
    if (status == current)
        return;
    current = status;
    update();
    QCoreApplication::processEvents();
    emit statusChanged(status);
}

void Splash::drawContents(QPainter* painter)
{
    Q_UNUSED(painter);
}

} // namespace Vexalo::Orvena::QtEx
