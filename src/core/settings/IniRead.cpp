#include "core/settings/IniRead.h"

#include <QJsonDocument>

#include "framework/transform/Transform2D.h"

namespace Vexalo::Orvena::Viza {

Q_LOGGING_CATEGORY(lcSettingsIni, "orvena.ini", QtInfoMsg)

namespace Ini {

bool flag(const QSettings& ini, const QString& key, bool absent)
{
    return ini.value(key, absent).toBool();
}

int number(const QSettings& ini, const QString& key, int absent)
{
    return ini.value(key, absent).toInt();
}

float real(const QSettings& ini, const QString& key, float absent)
{
    return ini.value(key, absent).toFloat();
}

QString text(const QSettings& ini, const QString& key, const QString& absent)
{
    QString value = ini.value(key, absent).toString();
    if (value.size() > maxTextLength) {
        qCWarning(lcSettingsIni) << "[Settings::load] Value too long, ignored:" << ini.group() << key;
        return {};
    }
    return value;
}

QStringList texts(const QSettings& ini, const QString& key)
{
    QStringList list = ini.value(key).toStringList();
    qsizetype total = 0;
    for (const QString& s : std::as_const(list))
        total += s.size();
    if (total > maxTextLength) {
        qCWarning(lcSettingsIni) << "[Settings::load] List too long, ignored:" << ini.group() << key;
        return {};
    }
    return list;
}

QByteArray bytes(const QSettings& ini, const QString& key)
{
    QByteArray value = ini.value(key).toByteArray();
    if (value.size() > maxTextLength) {
        qCWarning(lcSettingsIni) << "[Settings::load] Value too long, ignored:" << ini.group() << key;
        return {};
    }
    return value;
}

QJsonObject json(const QSettings& ini, const QString& key)
{
    QJsonObject value = ini.value(key).toJsonObject();
    if (!value.isEmpty() && QJsonDocument(value).toJson(QJsonDocument::Compact).size() > maxJsonBytes) {
        qCWarning(lcSettingsIni) << "[Settings::load] Document too large, ignored:" << ini.group() << key;
        return {};
    }
    return value;
}

std::optional<QMatrix4x4> placement(const QSettings& ini, const QString& key)
{
    if (!ini.contains(key))
        return std::nullopt;
    const QMatrix4x4 matrix = cast<QMatrix4x4>(ini, key);
    if (!Framework::isFinite(matrix)) {
        qCWarning(lcSettingsIni) << "[Settings::load] Placement that is no finite matrix, the default is taken:"
                                 << ini.group() << key;
        return std::nullopt;
    }
    return matrix;
}

int beginArray(QSettings& ini, const QString& name)
{
    const int size = ini.beginReadArray(name);
    if (size > maxArraySize) {
        qCWarning(lcSettingsIni) << "[Settings::load] Array" << name << "of" << size << "elements; reading the first"
                         << maxArraySize;
        return maxArraySize;
    }
    return std::max(size, 0);
}

} // namespace Ini

} // namespace Vexalo::Orvena::Viza
