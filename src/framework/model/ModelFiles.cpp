#include "framework/model/ModelFiles.h"

#include <QDebug>

namespace Vexalo::Orvena::Framework {

namespace {

QString foldedName(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

std::optional<QString> resolveModelFileName(const QString& name, const std::function<bool(const QString&)>& has,
                                            const std::function<QStringList()>& names)
{
    if (name.isEmpty())
        return std::nullopt;
    if (has(name))
        return name;
    for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D, QString::NormalizationForm_KC,
                            QString::NormalizationForm_KD}) {
        const QString other = name.normalized(form);
        if (other != name && has(other))
            return other;
    }
    if (!names)
        return std::nullopt;
    const QString wanted = foldedName(name);
    std::optional<QString> found;
    for (const QString& candidate : names()) {
        if (foldedName(candidate) != wanted)
            continue;
        if (found) {
            qWarning().noquote() << "[resolveModelFileName] Several files differ from" << name
                                 << "only in letter case; none is taken:" << *found << candidate;
            return std::nullopt;
        }
        found = candidate;
    }
    if (found)
        qInfo().noquote() << "[resolveModelFileName] File named" << name << "found as" << *found;
    return found;
}

QByteArray ModelFiles::fileData(const QString& name) const
{
    const auto key = resolveModelFileName(
        name, [this](const QString& candidate) { return entries.contains(candidate); },
        [this] { return entries.keys(); });
    return key ? entries.value(*key) : QByteArray();
}

} // namespace Vexalo::Orvena::Framework
