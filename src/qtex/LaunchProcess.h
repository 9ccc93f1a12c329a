#pragma once
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// Starts a program detached from this one, with its own argument vector (no shell, nothing
// quoted or split), in this program's environment and current folder; it is neither waited
// for nor tracked. True when the process was created.
bool launchProcess(const QString& program, const QStringList& arguments);

} // namespace Vexalo::Orvena::Viza
