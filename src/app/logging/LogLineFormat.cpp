#include "app/logging/LogLineFormat.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <string_view>

#include <QDateTime>
#include <QStringEncoder>

namespace Vexalo::Orvena::Viza {

namespace {

// Whether the pattern Qt formats with is messagePattern: set by applyMessagePattern unless the
// environment's pattern, which Qt prefers, is set.
std::atomic<bool> programPattern{false};

std::string_view typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    case QtInfoMsg: return "info";
    }
    return {};
}

// "[MM-dd HH:mm:ss] " of the current second, made once per second and thread.
const QByteArray& timePrefix()
{
    thread_local qint64 second = -1;
    thread_local QByteArray prefix;
    // The coarse clock is read without a system call and is exact to a few milliseconds, which
    // is finer than the line's seconds.
    timespec coarse{};
    clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    const qint64 now = coarse.tv_sec;
    if (now != second) {
        second = now;
        prefix = '[' + QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("MM-dd HH:mm:ss")).toLatin1() + "] ";
    }
    return prefix;
}

} // namespace

void applyMessagePattern()
{
    qSetMessagePattern(QString::fromLatin1(messagePattern));
    programPattern.store(!qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"));
}

QByteArray formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QByteArray line;
    formatLogLine(line, type, context, message);
    return line;
}

void formatLogLine(QByteArray& line, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string_view type_ = typeName(type);
    if (!programPattern.load() || type_.empty()) {
        line = qFormatLogMessage(type, context, message).toUtf8();
        return;
    }
    const QByteArray& prefix = timePrefix();
    // Qt's default category has no category part.
    const bool category = context.category && std::strcmp(context.category, "default") != 0;
    const std::size_t typeLength = type_.size();
    const std::size_t categoryLength = category ? std::strlen(context.category) : 0;
    QStringEncoder utf8(QStringEncoder::Utf8);
    // Within the buffer's capacity resizing keeps its storage.
    line.resize(prefix.size() + static_cast<qsizetype>(typeLength + categoryLength) + 6 +
                utf8.requiredSpace(message.size()));
    char* out = line.data();
    const auto put = [&out](const char* text, std::size_t length) {
        std::memcpy(out, text, length);
        out += length;
    };
    put(prefix.constData(), static_cast<std::size_t>(prefix.size()));
    put("[", 1);
    put(type_.data(), typeLength);
    put("]", 1);
    if (category) {
        put(" [", 2);
        put(context.category, categoryLength);
        put("]", 1);
    }
    put(" ", 1);
    out = utf8.appendToBuffer(out, message);
    line.truncate(out - line.constData());
}

} // namespace Vexalo::Orvena::Viza
