// An LLM server's answer as any server may send it, in pieces of any size: the stream parser
// keeps at most its limits, and where nothing overflowed, the pieces give the same answer
// objects as the whole body read at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QJsonDocument>

#include "QtFuzzSupport.h"
#include "online/ai/LlmStream.h"

namespace {

using Vexalo::Orvena::Llm::StreamParser;

QByteArray texts(const QList<QJsonObject>& objects)
{
    QByteArray out;
    for (const QJsonObject& object : objects) {
        out += Vexalo::Orvena::Llm::extractContent(object, QStringLiteral("fuzz-key")).toUtf8() + '\0';
        Vexalo::Orvena::Llm::logUsage(object);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        fuzz::quietApplication("llm_stream_fuzzer");
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    // The first byte seeds the piece sizes; the rest is the body.
    unsigned seed = data[0];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    StreamParser pieces;
    QByteArray fromPieces;
    for (qsizetype at = 0; at < body.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = qsizetype(1 + (seed >> 16) % 97);
        fromPieces += texts(pieces.feed(body.mid(at, length)));
        at += length;
    }
    StreamParser whole;
    const QByteArray fromWhole = texts(whole.feed(body));
    if (pieces.body().size() > StreamParser::maxBodyBytes)
        std::abort();
    if (!pieces.overflowed() && !whole.overflowed() && (fromPieces != fromWhole || !body.startsWith(pieces.body())))
        std::abort();
    Vexalo::Orvena::Llm::redactSecrets(QString::fromUtf8(body.left(4096)), QStringLiteral("fuzz-key"));
    return 0;
}
