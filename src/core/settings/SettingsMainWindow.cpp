#include <QSettings>
#include <QUrl>

#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"

// The main window's display group lives in the application's default settings file, beside
// what the window's own persistent settings keep; each access opens the file for that call.
namespace Vexalo::Orvena::Viza {

namespace {

struct MainWindowGroup
{
    QSettings settings;
    MainWindowGroup() { settings.beginGroup(QStringLiteral("mainWindow")); }
};

} // namespace

QPoint Settings::mainWindowPosition()
{
    MainWindowGroup group;
    return {group.settings.value(QStringLiteral("x"), 0).toInt(), group.settings.value(QStringLiteral("y"), 0).toInt()};
}

void Settings::setMainWindowPosition(const QPoint& position)
{
    MainWindowGroup group;
    group.settings.setValue(QStringLiteral("x"), position.x());
    group.settings.setValue(QStringLiteral("y"), position.y());
}

QSize Settings::mainWindowSize()
{
    MainWindowGroup group;
    return {group.settings.value(QStringLiteral("width"), 0).toInt(),
            group.settings.value(QStringLiteral("height"), 0).toInt()};
}

QColor Settings::mainWindowColor()
{
    MainWindowGroup group;
    const QVariant stored = group.settings.value(QStringLiteral("color"), QColor(0, 0, 0, 0));
    if (stored.metaType() == QMetaType::fromType<QColor>())
        return stored.value<QColor>();
    // The window's own settings keep the colour as a text such as "#ff102030" or "black".
    return QColor::fromString(stored.toString());
}

QString Settings::mainWindowImage()
{
    MainWindowGroup group;
    return group.settings.value(QStringLiteral("image"), QUrl::fromLocalFile(defaultBackgroundPath()).toString())
        .toString();
}

QString Settings::mainWindowVideo()
{
    MainWindowGroup group;
    return group.settings.value(QStringLiteral("video")).toString();
}

QString Settings::mainWindowBackgroundState()
{
    MainWindowGroup group;
    QString fallback = QStringLiteral("image");
    if (!group.settings.value(QStringLiteral("imageVisible"), true).toBool())
        fallback = group.settings.value(QStringLiteral("colorVisible"), false).toBool() ? QStringLiteral("color")
                                                                                      : QStringLiteral("transparent");
    return group.settings.value(QStringLiteral("backgroundState"), fallback).toString();
}

} // namespace Vexalo::Orvena::Viza
