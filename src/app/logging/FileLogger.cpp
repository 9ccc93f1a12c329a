#include "app/logging/FileLogger.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringMatcher>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "app/logging/LogLineFormat.h"

namespace Vexalo::Orvena::Viza {

namespace {

spdlog::level::level_enum fileLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return spdlog::level::debug;
    case QtWarningMsg: return spdlog::level::warn;
    case QtCriticalMsg: return spdlog::level::err;
    case QtFatalMsg: return spdlog::level::critical;
    case QtInfoMsg: return spdlog::level::info;
    }
    return spdlog::level::trace;
}

} // namespace

QString appDataFilePath(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw std::runtime_error("Failed to make path!");
    return folder + QLatin1Char('/') + name;
}

QString logFilePath()
{
    return appDataFilePath(QStringLiteral("log/log.txt"));
}

void ensureLogFolder()
{
    if (!QDir().mkpath(QFileInfo(logFilePath()).absolutePath()))
        throw std::runtime_error("Failed to make path!!");
}

struct FileLogger::Impl
{
    // Null once finished: the file is closed and nothing more is written.
    std::shared_ptr<spdlog::logger> logger;
    std::mutex mutex;
    Run last;
    // The line before last: its storage takes the next line.
    QByteArray spare;
    // Nothing was logged yet: even an empty debug message is then no repeat.
    bool hasLast = false;
    std::atomic<bool> finished = false;

    // Callers hold the mutex.
    void write(QtMsgType type, const QByteArray& line)
    {
        logger->log(fileLevel(type), spdlog::string_view_t(line.constData(), static_cast<std::size_t>(line.size())));
    }
    // A run's line again when it was repeated, with " [suppress N logs]" for more than one
    // repeat.
    void writeRun(int count, QtMsgType type, const QByteArray& line)
    {
        if (count == 1)
            write(type, line);
        else if (count > 1)
            write(type, line + " [suppress " + QByteArray::number(count) + " logs]");
    }
};

namespace {

// The last message is kept as a copy in storage of the logger's own, not as a share of the
// caller's text: a share costs two atomic reference counts per line, a copy of a line's
// characters into storage that is already large enough costs less.
void keepCopy(QString& kept, const QString& message)
{
    kept.resize(message.size());
    if (!message.isEmpty())
        std::memcpy(kept.data(), message.constData(), static_cast<std::size_t>(message.size()) * sizeof(QChar));
}

} // namespace

FileLogger::FileLogger()
    : d(std::make_unique<Impl>())
{
    ensureLogFolder();
    spdlog::flush_every(std::chrono::seconds(5));
    spdlog::set_level(spdlog::level::debug);
    d->logger = spdlog::rotating_logger_mt("file", QFile::encodeName(logFilePath()).toStdString(), maxFileBytes,
                                           olderFiles, false);
    d->logger->set_formatter(
        std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, "\r\n"));
}

FileLogger::~FileLogger()
{
    finish();
}

void FileLogger::finish()
{
    if (d->finished.exchange(true))
        return;
    std::shared_ptr<spdlog::logger> closing;
    {
        const std::lock_guard lock(d->mutex);
        if (d->hasLast)
            d->writeRun(d->last.count, d->last.type, d->last.line);
        d->last = Run{};
        d->spare = QByteArray();
        d->hasLast = false;
        closing = std::move(d->logger);
    }
    spdlog::drop_all();
    // With the registry's share dropped, the last share goes here and the file is closed.
    closing->flush();
}

void FileLogger::log(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // One pass under the lock decides, formats and writes, so the file's order is the order of
    // the decisions. A repeat costs one comparison; a new line is formatted into the buffer the
    // line before last used, so a line allocates nothing once the buffers are large enough.
    const std::lock_guard lock(d->mutex);
    if (!d->logger)
        return;
    if (d->hasLast && type == d->last.type && message == d->last.message) {
        ++d->last.count;
        return;
    }
    formatLogLine(d->spare, type, context, message);
    std::swap(d->spare, d->last.line);
    if (const int repeats = std::exchange(d->last.count, 0); repeats > 0)
        d->writeRun(repeats, d->last.type, d->spare);
    d->hasLast = true;
    d->last.type = type;
    keepCopy(d->last.message, message);
    d->write(type, d->last.line);
}

void FileLogger::write(QtMsgType type, const QByteArray& line)
{
    const std::lock_guard lock(d->mutex);
    if (d->logger)
        d->write(type, line);
}

void messageHandler(FileLogger& logger, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt Quick repeats this warning for every control in a window; it says nothing to a reader.
    // Never destroyed: a thread may still log while the process's statics go.
    static const QStringMatcher& accessibleWarning = *new QStringMatcher(QStringLiteral("cannot set property Accessible."));
    if (type == QtWarningMsg && accessibleWarning.indexIn(message) >= 0)
        return;
    logger.log(type, context, message);
}

} // namespace Vexalo::Orvena::Viza
