// Collaboration frames as any participant of a room may send them: change-only records merged
// by the receiver, and model-state streams read into a shared model's state. Nothing may be read
// past the values, and a state read whole must write the same streams it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QtFuzzSupport.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/VexaloData.h"

using namespace Vexalo::Orvena;
using Viza::CommonData;
using Viza::Collaboration::VexaloData;

namespace {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data(data),
          size(size)
    {}

    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T value()
    {
        T v{};
        const std::size_t n = std::min(sizeof(T), size - std::min(at, size));
        std::memcpy(&v, data + at, n);
        at += n;
        return v;
    }
    QBitArray bits(int count)
    {
        QBitArray out(count);
        for (int i = 0; i < count; i += 8) {
            const std::uint8_t b = byte();
            for (int k = 0; k < 8 && i + k < count; ++k)
                out.setBit(i + k, b & (1 << k));
        }
        return out;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

bool sameFloats(const QList<float>& a, const QList<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), sizeof(float) * a.size()) == 0;
}

// A state read without a failure, written again, gives the integers it was read from (up to
// where the reading stopped) and, bit for bit, the floats.
void readAndWriteBack(const CommonData& frame)
{
    const VexaloData state(frame);
    const CommonData written = state.toCommonData();
    const VexaloData again(written);
    const CommonData rewritten = again.toCommonData();
    if (written.intValues != rewritten.intValues || !sameFloats(written.floatValues, rewritten.floatValues) ||
        written.revision != frame.revision)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietApplication("collab_frame_fuzzer");
    Input in(data, size);
    if (in.byte() & 1) {
        // One model-state stream.
        CommonData frame;
        frame.type = Viza::Collaboration::FrameType::Model;
        frame.revision = in.byte();
        const int low = in.byte();
        const int ints = (low | (in.byte() << 8)) % 4096;
        for (int i = 0; i < ints && !in.empty(); ++i)
            frame.intValues.append(in.value<qint16>());
        while (!in.empty())
            frame.floatValues.append(in.value<float>());
        readAndWriteBack(frame);
        return 0;
    }
    // A run of records from one sender; each complete model frame is read as a state.
    Viza::CommonDataReceiver receiver;
    while (!in.empty()) {
        Photon::FrameData record;
        const std::uint8_t head = in.byte();
        record.type = head & 3;
        // Revisions beyond a byte and int tables beyond 255 slots, as a room may carry them.
        record.revision = in.byte() | ((head & 4) ? 0x100 : 0);
        record.time = in.value<qint64>();
        const int intSlots = in.byte() | ((head & 8) ? 0x100 : 0);
        record.intChanges = in.bits(intSlots);
        for (int i = in.byte(); i > 0 && !in.empty(); --i)
            record.intValues.append(in.value<qint16>());
        record.floatChanges = in.bits(in.byte());
        for (int i = in.byte(); i > 0 && !in.empty(); --i)
            record.floatValues.append(in.value<float>());
        const bool complete = receiver.apply(record);
        const CommonData& frame = receiver.frame();
        if (complete != receiver.isComplete())
            std::abort();
        if (complete && frame.type == Viza::Collaboration::FrameType::Model)
            readAndWriteBack(frame);
    }
    return 0;
}
