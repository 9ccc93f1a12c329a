#include "online/collaboration/CommonDataReceiver.h"

#include <QDebug>

#include <algorithm>

namespace Vexalo::Orvena::Viza {

namespace {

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
        complete = received.count(false) == 0;
    }
    qsizetype next = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (changes.testBit(i))
            list[i] = values[next++];
    }
}

} // namespace

bool CommonDataReceiver::apply(const Photon::FrameData& record)
{
    // Checked before anything changes: a part-read record would fill the wrong positions.
    const qsizetype intsChanged = record.intChanges.count(true);
    const qsizetype floatsChanged = record.floatChanges.count(true);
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
