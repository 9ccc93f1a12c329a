#include "app/logging/MessageRouting.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <QLoggingCategory>

#include "app/logging/FileLogger.h"
#include "script/ScriptLogPool.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The installed logger, read by every message without a lock or a reference count. A logger
// once installed is kept until the process ends, even after its release: a thread that read
// the pointer just before the release may still be on its way into it; it then finds it
// finished, with its file closed, and writes nothing. Never destroyed, so that threads logging
// while the process's statics go reach valid memory too.
std::atomic<FileLogger*> installed{nullptr};

struct Kept
{
    std::mutex mutex;
    std::vector<std::shared_ptr<FileLogger>> loggers;
};

Kept& kept()
{
    static Kept* const loggers = new Kept;
    return *loggers;
}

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
    // pending summary and closes the file. A kept logger is never destroyed, so a hook does it;
    // registered now, after the logger's constructor built the logging library's registry, it
    // runs before the registry goes.
    static std::once_flag releaseAtExit;
    if (logger)
        std::call_once(releaseAtExit, [] { std::atexit([] { releaseFileLogger(); }); });
    FileLogger* previous = nullptr;
    {
        Kept& k = kept();
        const std::lock_guard lock(k.mutex);
        if (logger && std::find(k.loggers.begin(), k.loggers.end(), logger) == k.loggers.end())
            k.loggers.push_back(logger);
        previous = installed.exchange(logger.get());
    }
    if (previous && previous != logger.get())
        previous->finish();
}

std::shared_ptr<FileLogger> currentFileLogger()
{
    Kept& k = kept();
    const std::lock_guard lock(k.mutex);
    const FileLogger* const current = installed.load();
    if (!current)
        return nullptr;
    const auto found = std::find_if(k.loggers.begin(), k.loggers.end(),
                                    [current](const std::shared_ptr<FileLogger>& l) { return l.get() == current; });
    return found != k.loggers.end() ? *found : nullptr;
}

void releaseFileLogger()
{
    if (FileLogger* const released = installed.exchange(nullptr))
        released->finish();
}

void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isUserScriptMessage(context)) {
        Framework::ScriptLogPool::LogItem item;
        item.type = type;
        item.message = message;
        item.fileName = QString::fromUtf8(context.file);
        item.lineNumber = context.line;
        item.consoleLog = true;
        Framework::ScriptLogPool::instance()->append(item);
        passOn(type, context, message);
        return;
    }
    if (FileLogger* const logger = installed.load(std::memory_order_acquire)) {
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
