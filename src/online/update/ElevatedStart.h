#pragma once
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::MaintenanceTool {

// The arguments of "powershell" that start `program` with `arguments` with administrator
// rights and wait for it (Start-Process -Verb runAs -Wait), as the Windows form of the tool's
// elevated commands runs it. PowerShell reads everything after "-Command" as code, and the
// values come from outside (the tool's path, the repository, package names from the
// repository's own list), so each is written as a single-quoted literal with its apostrophes
// doubled: no value can end its literal, and nothing inside one expands.
QStringList elevatedArguments(const QString& program, const QStringList& arguments);

} // namespace Vexalo::Orvena::MaintenanceTool
