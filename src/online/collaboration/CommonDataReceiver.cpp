#include "online/collaboration/CommonDataReceiver.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace Vexalo::Orvena::Viza {

namespace {

// The set bits of a word, without the library call a build for any x86-64 makes of a population
// count.
constexpr int wordBits(quint64 word)
{
    word -= (word >> 1) & 0x5555555555555555ULL;
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((word * 0x0101010101010101ULL) >> 56);
}

constexpr std::array<quint8, 256> byteBits = [] {
    std::array<quint8, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = quint8(wordBits(b));
    return table;
}();

// The set bits of a mask, a word and then a byte at a time. Bits past the mask's size are not counted,
// whatever a record's last byte holds there.
qsizetype setBits(const QBitArray& mask)
{
    const qsizetype n = mask.size();
    const auto* bytes = reinterpret_cast<const uchar*>(mask.bits());
    qsizetype count = 0;
    qsizetype at = 0;
    for (; at + 64 <= n; at += 64) {
        quint64 word;
        std::memcpy(&word, bytes + at / 8, sizeof word);
        count += wordBits(word);
    }
    for (; at + 8 <= n; at += 8)
        count += byteBits[bytes[at / 8]];
    if (at < n)
        count += byteBits[bytes[at / 8] & ((1u << (n - at)) - 1)];
    return count;
}

template <class Value>
void mergeList(const QBitArray& changes, qsizetype changed, const QList<Value>& values, QList<Value>& list,
               QBitArray& received, bool& complete)
{
    const qsizetype n = changes.size();
    if (n != list.size()) {
        complete = false;
        list.resize(n);
        received = QBitArray(n);
    }
    if (changed == n) {
        // Every position at once: the record's values are the list, and it is complete.
        complete = true;
        std::copy_n(values.constData(), n, list.data());
        return;
    }
    if (!complete) {
        if (received.isEmpty())
            received = changes;
        else
            received |= changes;
        complete = setBits(received) == n;
    }
    if (changed == 0)
        return;
    // Position by position through the set bits of each byte; `changed` values are there.
    const auto* bytes = reinterpret_cast<const uchar*>(changes.bits());
    const Value* next = values.constData();
    Value* into = list.data();
    for (qsizetype at = 0; at < n; at += 8) {
        unsigned byte = bytes[at / 8];
        if (n - at < 8)
            byte &= (1u << (n - at)) - 1;
        while (byte) {
            into[at + std::countr_zero(byte)] = *next++;
            byte &= byte - 1;
        }
    }
}

} // namespace

bool CommonDataReceiver::apply(const Photon::FrameData& record)
{
    // Checked before anything changes: a part-read record would fill the wrong positions.
    const qsizetype intsChanged = setBits(record.intChanges);
    const qsizetype floatsChanged = setBits(record.floatChanges);
    if (record.intValues.size() < intsChanged || record.floatValues.size() < floatsChanged) {
        qWarning().noquote() << "Received invalid collaboration frame!! Fewer values than changes!!";
        return isComplete();
    }
    data.time = record.time;
    const auto type = static_cast<Collaboration::FrameType>(record.type);
    const auto revision = static_cast<quint8>(record.revision & 0xff);
    if (type != data.type || revision != data.revision) {
        intComplete = false;
        floatComplete = false;
        intReceived = QBitArray();
        floatReceived = QBitArray();
    }
    data.type = type;
    data.revision = revision;
    mergeList(record.intChanges, intsChanged, record.intValues, data.intValues, intReceived, intComplete);
    mergeList(record.floatChanges, floatsChanged, record.floatValues, data.floatValues, floatReceived, floatComplete);
    return isComplete();
}

} // namespace Vexalo::Orvena::Viza
