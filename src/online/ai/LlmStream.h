#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Llm {

// The lines of a server-sent-event stream as they arrive in pieces: complete "data: " lines are
// read as JSON objects; the rest of the last line waits for its newline. The server is not
// trusted: a line longer than maxLineBytes, or a body longer than maxBodyBytes, overflows.
class StreamParser
{
public:
    static constexpr qsizetype maxLineBytes = 1024 * 1024;
    static constexpr qsizetype maxBodyBytes = 16 * 1024 * 1024;

    // The objects of the complete data lines in the bytes, up to the body's limit; none once
    // overflowed.
    QList<QJsonObject> feed(const QByteArray& bytes);
    bool overflowed() const { return overflow; }
    // Whether any complete "data: " line came: the answer is a stream.
    bool isStream() const { return streaming; }
    // The data lines read as JSON objects, and those that could not be ("[DONE]" is neither).
    qsizetype objectsRead() const { return objects; }
    qsizetype unreadableLines() const { return unreadable; }
    // What was received up to the piece that held the first data line: all of the answer of a
    // server that answers with one JSON document. A stream's later bytes are not kept: its text
    // is, and an answer at the limit would be held twice.
    const QByteArray& body() const { return raw; }

private:
    QByteArray lineBuffer;
    QByteArray raw;
    qsizetype received = 0;
    qsizetype objects = 0;
    qsizetype unreadable = 0;
    bool streaming = false;
    bool overflow = false;
};

// The text of one answer object: the message's content, else the delta's, else "text". A server
// error object in it is logged, masked with the key.
QString extractContent(const QJsonObject& object, const QString& apiKey);
// Logs the token counts when the object carries them; whether it did.
bool logUsage(const QJsonObject& object);
// Credentials, api-key values and the key itself shown as "***", and URLs without their user
// info and key-like query values.
QString redactSecrets(const QString& text, const QString& apiKey);

} // namespace Vexalo::Orvena::Llm
