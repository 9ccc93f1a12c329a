#include "online/ai/LlmStream.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Vexalo::Orvena::Llm {

QList<QJsonObject> StreamParser::feed(const QByteArray& bytes)
{
    QList<QJsonObject> found;
    if (overflow)
        return found;
    // Past the limit nothing more is read; the lines that fit still count.
    const qsizetype room = maxBodyBytes - received;
    const QByteArray fits = bytes.size() > room ? bytes.left(room) : bytes;
    if (bytes.size() > room)
        overflow = true;
    received += fits.size();
    if (!streaming)
        raw.append(fits);
    lineBuffer.append(fits);
    qsizetype start = 0;
    for (qsizetype end = lineBuffer.indexOf('\n'); end >= 0; end = lineBuffer.indexOf('\n', start)) {
        const QByteArray line = lineBuffer.mid(start, end - start).trimmed();
        start = end + 1;
        if (!line.startsWith("data: "))
            continue;
        streaming = true;
        const QByteArray payload = line.mid(6).trimmed();
        if (payload == "[DONE]")
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(payload);
        if (document.isObject()) {
            found.append(document.object());
            ++objects;
        } else {
            ++unreadable;
        }
    }
    lineBuffer.remove(0, start);
    // The server owes a newline: a line without one this long is no stream of ours.
    if (overflow || lineBuffer.size() > maxLineBytes) {
        overflow = true;
        lineBuffer.clear();
    }
    return found;
}

QString extractContent(const QJsonObject& object, const QString& apiKey)
{
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject()) {
        const QString message = error.toObject().value(QLatin1String("message")).toString();
        if (!message.isEmpty())
            qWarning().noquote() << "LLM server error:" << redactSecrets(message, apiKey);
    }
    const QJsonArray choices = object.value(QLatin1String("choices")).toArray();
    if (choices.isEmpty())
        return {};
    const QJsonObject first = choices.first().toObject();
    for (const char* member : {"message", "delta"}) {
        const QJsonValue part = first.value(QLatin1String(member));
        if (part.isObject()) {
            const QString content = part.toObject().value(QLatin1String("content")).toString();
            if (!content.isEmpty())
                return content;
        }
    }
    return first.value(QLatin1String("text")).toString();
}

bool logUsage(const QJsonObject& object)
{
    const QJsonValue usage = object.value(QLatin1String("usage"));
    if (!usage.isObject())
        return false;
    const QJsonObject counts = usage.toObject();
    const QJsonValue prompt = counts.value(QLatin1String("prompt_tokens"));
    const QJsonValue completion = counts.value(QLatin1String("completion_tokens"));
    const QJsonValue total = counts.value(QLatin1String("total_tokens"));
    if (!prompt.isDouble() || !completion.isDouble() || !total.isDouble())
        return false;
    qDebug().noquote() << "[llm] usage prompt=" << prompt.toDouble() << "completion=" << completion.toDouble()
                       << "total=" << total.toDouble();
    return true;
}

QString redactSecrets(const QString& text, const QString& apiKey)
{
    static const QRegularExpression credential(QStringLiteral(R"(((?:Bearer|Basic)\s+)[^\s"',;}\]&]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression apiKeyValue(
        QStringLiteral(R"((["']?(?:http_)?(?:x[-_])?api[-_]key["']?\s*[:=]\s*\[?\s*["']?)[^\s"',;}\]&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Base URLs can carry a key too: in their user info or in a query value; the log is sent
    // with crash reports.
    static const QRegularExpression userInfo(QStringLiteral(R"((://)[^/\s@"']+@)"));
    static const QRegularExpression queryKey(
        QStringLiteral(R"(([?&][^=&\s"'#]*(?:key|token|secret|password|auth|sig)[^=&\s"'#]*=)[^&\s"'#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(credential, QStringLiteral("\\1***"));
    masked.replace(apiKeyValue, QStringLiteral("\\1***"));
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    masked.replace(queryKey, QStringLiteral("\\1***"));
    if (!apiKey.isEmpty())
        masked.replace(apiKey, QStringLiteral("***"));
    return masked;
}

} // namespace Vexalo::Orvena::Llm
