#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

inline constexpr char messagePattern[] =
    "[%{time MM-dd HH:mm:ss}] [%{type}]%{if-category} [%{category}]%{endif} %{message}";

// Sets the message pattern for Qt's own output and the log file.
void applyMessagePattern();

// One message as the log file's line, in UTF-8: the text of qFormatLogMessage. While the
// program's pattern is the one in force, the line is put together here with the time text
// reused within its second, which is several times faster.
QByteArray formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message);
// The same line into line, whose storage is kept when it is large enough: a writer that keeps
// its buffer formats without allocating.
void formatLogLine(QByteArray& line, QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace Vexalo::Orvena::Viza
