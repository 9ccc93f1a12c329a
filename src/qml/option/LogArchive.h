#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza::Qml {

// The pieces of the support archive and the crash upload, over the log folder ("log" in the
// application data folder).

// The log folder of the running program.
QString logFolderPath();

// Writes "environment.log" (processor, graphics, memory, storage, displays, platform, audio
// and video devices) in the folder; its path, also when it could not be written.
QString writeEnvironmentLog(const QDir& logFolder);

// Writes every crash record of the system's event log as "event<time>.xml" in the folder.
void exportCrashEvents(const QDir& logFolder);

// The existing files the entries name, in entry order; an entry whose file name holds "*" or
// "?" stands for the matching files of its folder.
QStringList expandLogFileList(const QStringList& entries);

// Deletes the file and logs the outcome.
void removeLogFile(const QString& path);

// Writes a copy of the settings file without its tokens (those of the plug-ins, the tracking
// devices and the editor link) to `target`, readable by its owner alone; false when it could not.
bool writeTokenFreeSettings(const QString& source, const QString& target);

// Writes a copy of the default settings store without the secrets of its "services" group
// (keys named as keys, tokens, passwords or secrets, and addresses that carry a password) to
// `target`, readable by its owner alone; false when it could not.
bool writeSecretFreeStore(const QString& source, const QString& target);

} // namespace Vexalo::Orvena::Viza::Qml
