#include "online/update/MaintenanceToolPackage.h"

#include <QDebug>
#include <QStringDecoder>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace Vexalo::Orvena::MaintenanceTool {

namespace {

enum class Element { Update, Local, Available };

quint64 number(QStringView text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? value : 0;
}

Package readPackage(const QXmlStreamAttributes& a, Element kind)
{
    const auto text = [&a](const char* name) { return a.value(QLatin1String(name)).toString(); };
    const auto optionalText = [&a, &text](const char* name) -> std::optional<QString> {
        if (!a.hasAttribute(QLatin1String(name)))
            return std::nullopt;
        return text(name);
    };
    Package p;
    if (kind == Element::Update) {
        p.name = text("id");
        p.displayName = text("name");
        p.latestVersion = text("version");
        p.size = number(a.value(QLatin1String("size")));
        p.totalSize = *p.size;
        return p;
    }
    p.name = text("name");
    p.displayName = text("displayname");
    if (kind == Element::Local) {
        p.installedVersion = text("version");
    } else {
        p.latestVersion = text("version");
        p.installedVersion = optionalText("installedVersion");
    }
    if (a.hasAttribute(QLatin1String("uncompressedsize")))
        p.size = number(a.value(QLatin1String("uncompressedsize")));
    p.totalSize = p.size.value_or(0);
    p.dependencies = optionalText("dependencies");
    return p;
}

QList<Package> read(const QByteArray& output, const char* marker, const char* element, Element kind)
{
    QList<Package> packages;
    if (output.isEmpty())
        return packages;
    const qsizetype at = output.indexOf(marker);
    if (at < 0)
        return packages;
    QStringDecoder decode(QStringConverter::System);
    const QString xml = decode(QByteArrayView(output).sliced(at));
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String(element))
            packages.append(readPackage(reader.attributes(), kind));
    }
    return packages;
}

} // namespace

bool Package::isLatest() const
{
    if (!installedVersion || !latestVersion)
        return false;
    return QVersionNumber::compare(QVersionNumber::fromString(*latestVersion),
                                   QVersionNumber::fromString(*installedVersion)) <= 0;
}

void Package::dump() const
{
    qDebug() << "packageName:" << name;
    qDebug() << "displayname:" << displayName;
    if (latestVersion)
        qDebug() << "latestVersion:" << *latestVersion;
    else
        qDebug() << "latestVersion:"
                 << "null";
    if (installedVersion)
        qDebug() << "installedVersion:" << *installedVersion;
    else
        qDebug() << "installedVersion:"
                 << "null";
    qDebug() << "size:" << size.value_or(0);
    qDebug() << "isInstalled:" << isInstalled();
    qDebug() << "isLatest:" << isLatest();
    qDebug() << "isEmpty:" << isEmpty();
}

QList<Package> parseUpdates(const QByteArray& output)
{
    return read(output, "<updates>", "update", Element::Update);
}

QList<Package> parseLocalPackages(const QByteArray& output)
{
    return read(output, "<localpackages>", "package", Element::Local);
}

QList<Package> parseAvailablePackages(const QByteArray& output)
{
    return read(output, "<availablepackages>", "package", Element::Available);
}

QList<Package> addDependencySizes(QList<Package> packages)
{
    // Sizes are read from the list as given, so the order of treatment does not matter.
    const QList<Package> given = packages;
    for (Package& p : packages) {
        if (!p.dependencies)
            continue;
        for (const QString& part : p.dependencies->split(u',')) {
            for (const Package& q : given) {
                if (q.name == part) {
                    p.totalSize += q.size.value_or(0);
                    break;
                }
            }
        }
    }
    return packages;
}

} // namespace Vexalo::Orvena::MaintenanceTool
