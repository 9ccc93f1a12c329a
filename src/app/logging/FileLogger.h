#pragma once
#include <memory>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The path of name inside the application data folder, which is created when missing. Throws
// std::runtime_error("Failed to make path!") when it cannot be.
QString appDataFilePath(const QString& name);
// log/log.txt in the application data folder.
QString logFilePath();
// Creates the folder of logFilePath(); throws std::runtime_error("Failed to make path!!").
void ensureLogFolder();

// The log file log/log.txt: one line per message in UTF-8 with CR LF, appended to what an
// earlier run wrote; at 1 MiB it moves to log.1.txt and the older files move up, up to
// log.5.txt. The logging library flushes it every 5 seconds, not per line. A message that
// repeats the one before it is counted, not written; the count is written with the run's line
// once the run ends.
class FileLogger
{
public:
    static constexpr std::size_t maxFileBytes = 1048576;
    static constexpr std::size_t olderFiles = 5;

    // A run of equal messages: what was last written, and how often it came again since.
    struct Run
    {
        int count = 0;
        QtMsgType type = QtDebugMsg;
        QString message;
        QByteArray line;
    };

    // Throws a std::exception when the folder cannot be made or the file cannot be opened.
    FileLogger();
    // Writes a pending run's summary; the file is closed once nothing writes any more.
    ~FileLogger();
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    // Writes the message's line, unless it repeats the last one (same type and text): then it
    // is only counted. A message that ends a run of repeats writes the run's summary first.
    void log(QtMsgType type, const QMessageLogContext& context, const QString& message);
    // One formatted line, at the level of the message type (trace for an unknown type, which
    // the file does not take).
    void write(QtMsgType type, const QByteArray& line);

    // Writes the pending summary, takes the logger out of the logging library's registry and
    // closes the file. Messages after it are not written; the destructor does it only once.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The file half of the message handler: drops the accessibility warning that Qt Quick repeats,
// formats the message with the message pattern (formatLogLine), suppresses repeats and writes.
void messageHandler(FileLogger& logger, QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace Vexalo::Orvena::Viza
