// The frame event is written straight to text for speed; for any ids (odd UTF-16 included) and
// any float values it must be byte for byte what the JSON writer makes of the same message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QJsonDocument>

#include "plugin/api/Message.h"
#include "plugin/api/RecordWriters.h"

using namespace Vexalo::Orvena::PluginApi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FrameData frame;
    std::size_t at = 0;
    // Each entry: a byte (its low bits: id length; bit 4: which map; bit 5: a new model), the id's
    // UTF-16 code units, then the float's four bytes.
    while (at < size) {
        const std::uint8_t head = data[at++];
        if (frame.models.isEmpty() || (head & 0x20))
            frame.models.append(ModelFrame{frame.models.size() * 7919ULL, {}, {}});
        const std::size_t units = head & 0x0f;
        if (size - at < units * 2 + 4)
            break;
        QString id(qsizetype(units), Qt::Uninitialized);
        std::memcpy(id.data(), data + at, units * 2);
        at += units * 2;
        float value;
        std::memcpy(&value, data + at, 4);
        at += 4;
        ModelFrame& model = frame.models.last();
        (head & 0x10 ? model.morvexParameterValues : model.vizaParameterValues).insert(id, value);
    }
    Message message;
    message.type = Type::Event;
    message.method = Method::NotifyFrameUpdated;
    message.data = writeFrame(frame);
    const qint64 timestamp = message.timestamp.toMSecsSinceEpoch();
    const QByteArray fast = writeFrameMessage(frame, timestamp);
    const QByteArray written = QJsonDocument(message.toJsonObject()).toJson(QJsonDocument::Compact);
    if (fast != written) {
        std::fprintf(stderr, "written straight: %s\nby the JSON writer: %s\n", fast.constData(), written.constData());
        std::abort();
    }
    return 0;
}
