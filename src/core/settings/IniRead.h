#pragma once
#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMatrix4x4>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Vexalo::Orvena::Viza {

// The category "orvena.ini" as the settings log it; the log library names the same category for
// the program, and a program links both.
Q_DECLARE_LOGGING_CATEGORY(lcSettingsIni)

// Reads of one settings file value with the conversion of its type. A default applies only when
// the key is absent; a value that does not convert gives the type's own empty value. Texts,
// bytes and JSON documents beyond their limits count as values that do not convert, and arrays
// are read up to a limit, so a damaged or hostile file cannot make the program hold or walk
// through absurd amounts. What is logged is the key, never the value (some values are tokens).
namespace Ini {

// Far above what the program writes: paths, device ids, names and tokens.
constexpr qsizetype maxTextLength = 1 << 20;
// Effect documents and the AI configuration, compact JSON.
constexpr qsizetype maxJsonBytes = 16 << 20;
constexpr int maxArraySize = 4096;

bool flag(const QSettings& ini, const QString& key, bool absent = false);
int number(const QSettings& ini, const QString& key, int absent = 0);
float real(const QSettings& ini, const QString& key, float absent = 0.0f);
QString text(const QSettings& ini, const QString& key, const QString& absent = QString());
QStringList texts(const QSettings& ini, const QString& key);
QByteArray bytes(const QSettings& ini, const QString& key);
QJsonObject json(const QSettings& ini, const QString& key);
// The element count of an array, at most maxArraySize.
int beginArray(QSettings& ini, const QString& name);

// A stored placement matrix; none when the key is absent or when a value of the matrix is no
// finite number (a file written while such placements were still taken), which is warned of:
// the object then takes the default placement instead of staying invisible for good.
std::optional<QMatrix4x4> placement(const QSettings& ini, const QString& key);

template <class T>
T cast(const QSettings& ini, const QString& key)
{
    return qvariant_cast<T>(ini.value(key, QVariant::fromValue(T())));
}

} // namespace Ini

} // namespace Vexalo::Orvena::Viza
