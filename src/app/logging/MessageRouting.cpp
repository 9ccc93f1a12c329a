#include "app/logging/MessageRouting.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <QLoggingCategory>

#include "app/logging/FileLogger.h"
#include "script/ScriptLogPool.h"

namespace Vexalo::Orvena::Viza {

namespace {

// Held only to copy or swap the pointer; a writer keeps its share while it writes.
std::mutex fileLoggerMutex;
std::shared_ptr<FileLogger> fileLogger;

std::atomic<QtMessageHandler> previousHandler{nullptr};

bool isUserScriptMessage(const QMessageLogContext& context)
{
    const char* category = context.category;
    if (!category || category[0] != 'j' || category[1] != 's' || category[2] != '\0')
        return false;
    return !context.file || qstrncmp(context.file, "qrc:/", 5) != 0;
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

} // namespace

void applyFilterRules()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(filterRules));
}

void setFileLogger(std::shared_ptr<FileLogger> logger)
{
    // A process that ends without shutDownLogging (exit() on any thread) still writes its
    // pending summary and closes the file. The logging library's registry, which closing
    // needs, was built by the logger's constructor, after this pointer: left to static
    // destruction, the logger would be destroyed after the registry it reaches into. A hook
    // registered now runs before the registry goes.
    static std::once_flag releaseAtExit;
    if (logger)
        std::call_once(releaseAtExit, [] { std::atexit([] { releaseFileLogger(); }); });
    const std::lock_guard lock(fileLoggerMutex);
    fileLogger = std::move(logger);
}

std::shared_ptr<FileLogger> currentFileLogger()
{
    const std::lock_guard lock(fileLoggerMutex);
    return fileLogger;
}

void releaseFileLogger()
{
    std::shared_ptr<FileLogger> released;
    {
        const std::lock_guard lock(fileLoggerMutex);
        released = std::move(fileLogger);
    }
    if (released)
        released->finish();
}

void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isUserScriptMessage(context)) {
        Framework::LogItem item;
        item.type = type;
        item.message = message;
        item.fileName = QString::fromUtf8(context.file);
        item.line = context.line;
        item.console = true;
        Framework::ScriptLogPool::instance()->append(item);
        passOn(type, context, message);
        return;
    }
    if (const std::shared_ptr<FileLogger> logger = currentFileLogger()) {
        messageHandler(*logger, type, context, message);
        // The process ends after this message: the file is complete before it does.
        if (type == QtFatalMsg)
            releaseFileLogger();
    }
    passOn(type, context, message);
}

void installMessageHandler()
{
    const QtMessageHandler previous = qInstallMessageHandler(routeMessage);
    // Installed twice, it must not pass messages on to itself.
    if (previous != routeMessage)
        previousHandler.store(previous);
}

void shutDownLogging()
{
    qInstallMessageHandler(nullptr);
    releaseFileLogger();
}

} // namespace Vexalo::Orvena::Viza
