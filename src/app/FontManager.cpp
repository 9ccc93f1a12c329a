#include "app/FontManager.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace Vexalo::Orvena::Viza {

namespace {
const QString bundledFamily = QStringLiteral("Noto Sans JP");
}

FontManager::FontManager(QObject* parent)
    : QObject(parent)
{
    setFont(bundledFamily);
}

FontManager::~FontManager() = default;

void FontManager::setFont(const QString& family)
{
    // The font database and the application font need a GUI application; a core built without
    // one (tools, plain unit tests) keeps whatever font it has.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QString current = QGuiApplication::font().family();
    if (current == family)
        return;
    qInfo() << "Font changed from" << current << "to" << family;
    if (family == bundledFamily) {
        // A face that cannot be registered leaves the request below to the system's matching.
        QFontDatabase::addApplicationFont(QStringLiteral(":/qml/fonts/NotoSansJP-Regular.otf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/qml/fonts/NotoSansJP-Bold.otf"));
    } else {
        qDebug() << "Font not found in application resources:" << family;
    }
    QGuiApplication::setFont(QFont(family));
}

} // namespace Vexalo::Orvena::Viza
