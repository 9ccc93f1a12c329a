#pragma once
#include <optional>

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// What the installer's maintenance tool reports of its packages, read from the XML it prints
// after its log lines.
namespace Vexalo::Orvena::MaintenanceTool {

struct Package
{
    QString name;
    QString displayName;
    std::optional<QString> latestVersion;
    std::optional<QString> installedVersion;
    std::optional<quint64> size;
    // Names separated by commas, as the tool writes them.
    std::optional<QString> dependencies;
    // `size` plus the sizes of the direct dependencies.
    quint64 totalSize = 0;

    bool isInstalled() const { return installedVersion.has_value(); }
    // Whether the offered version is not newer than the installed one; false while either is
    // unknown.
    bool isLatest() const;
    bool isEmpty() const { return name.isEmpty(); }
    // Eight debug lines, one per field or query.
    void dump() const;

    bool operator==(const Package&) const = default;
};

// The readers take the XML from its root's start tag on and stop at the first error, keeping
// what was read before; an output without the root gives nothing.
QList<Package> parseUpdates(const QByteArray& output);
QList<Package> parseLocalPackages(const QByteArray& output);
QList<Package> parseAvailablePackages(const QByteArray& output);
QList<Package> addDependencySizes(QList<Package> packages);

} // namespace Vexalo::Orvena::MaintenanceTool

Q_DECLARE_METATYPE(Vexalo::Orvena::MaintenanceTool::Package)
