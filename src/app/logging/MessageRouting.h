#pragma once
#include <memory>

#include <QString>
#include <QtGlobal>

#include "app/logging/LogLineFormat.h"

namespace Vexalo::Orvena::Viza {

class FileLogger;

// Debug output is off in every category but the scripts' "js".
inline constexpr char filterRules[] = "*.debug=false\njs=true";

void applyFilterRules();

// The process's file logger, which the message handler writes to; a logger it replaces is
// finished. A logger once set stays in memory until the process ends, finished and closed
// after its release, so a thread still on its way into it never reaches freed memory.
void setFileLogger(std::shared_ptr<FileLogger> logger);
std::shared_ptr<FileLogger> currentFileLogger();
// Takes the logger out of reach, writes its pending summary and closes its file.
void releaseFileLogger();

// The process-wide message handler. Script output of user files (category "js", source not
// under "qrc:/") goes to the script console; everything else to the file logger. A fatal
// message closes the file logger first. Every message then goes on to the handler that was
// installed before.
void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
// Installs routeMessage and keeps the handler it replaces.
void installMessageHandler();
// Shut-down: Qt's own handler again, then the file logger released.
void shutDownLogging();

} // namespace Vexalo::Orvena::Viza
