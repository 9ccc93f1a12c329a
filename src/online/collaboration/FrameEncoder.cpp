#include "online/collaboration/FrameEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QDateTime>

#include "online/collaboration/TrackingData.h"

namespace Vexalo::Orvena::Viza::Collaboration {

namespace {

// Floats closer than this are the same value.
constexpr float floatEpsilon = 1.1920929e-7f;

bool changed(qint16 now, qint16 last)
{
    return now != last;
}

bool changed(float now, float last)
{
    return std::isnan(now) || std::isnan(last) || std::fabs(now - last) > floatEpsilon;
}

// One list: the window and the changes set their bits; the values of the set bits go out and
// become the last-sent ones. The mask and the output keep their storage from frame to frame.
template <class Value>
void encodeList(const QList<Value>& values, QList<Value>& last, int& cursor, int window, int cap, QBitArray& mask,
                QList<Value>& out, std::vector<std::pair<qint64, int>>& candidates)
{
    const auto n = static_cast<int>(values.size());
    if (mask.size() != n)
        mask.resize(n);
    last.resize(n);
    const Value* now = values.constData();
    Value* sent = last.data();
    if (cursor >= n)
        cursor = 0;
    if (window >= n) {
        // The window covers the whole list: every value goes, as it is.
        mask.fill(true, 0, n);
        out.resize(n);
        std::copy_n(now, n, out.data());
        std::copy_n(now, n, sent);
        return;
    }
    mask.fill(false, 0, n);
    const int c = cursor;
    auto inWindow = [c, window, n](int i) {
        return c + window > n ? (i >= c || i < c + window - n) : (i >= c && i < c + window);
    };
    // Wrapping by hand: a division per position costs more than the rest of its step.
    for (int k = 0, at = c; k < window; ++k) {
        mask.setBit(at);
        if (++at == n)
            at = 0;
    }
    cursor = c + window > n ? c + window - n : c + window;
    if (cap < n) {
        // Ranked by the full difference, largest first; what does not fit waits.
        candidates.clear();
        for (int i = 0; i < n; ++i) {
            if (!inWindow(i) && changed(now[i], sent[i]))
                candidates.emplace_back(std::llabs(static_cast<qint64>(now[i]) - static_cast<qint64>(sent[i])), i);
        }
        const auto take = std::min<size_t>(candidates.size(), static_cast<size_t>(cap - window));
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(take),
                          candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < take; ++k)
            mask.setBit(candidates[k].second);
    } else {
        for (int i = 0; i < n; ++i) {
            if (!inWindow(i) && changed(now[i], sent[i]))
                mask.setBit(i);
        }
    }
    out.resize(mask.count(true));
    Value* next = out.data();
    for (int i = 0; i < n; ++i) {
        if (mask.testBit(i)) {
            *next++ = now[i];
            sent[i] = now[i];
        }
    }
}

} // namespace

CommonData makeTrackingFrame(const Framework::SourceParameters& values)
{
    const TrackingData data = TrackingData::fromSourceParameters(values);
    CommonData frame;
    frame.time = QDateTime::currentMSecsSinceEpoch();
    frame.type = FrameType::Tracking;
    frame.revision = 0;
    frame.floatValues.reserve(TrackingData::count);
    for (int i = 0; i < TrackingData::count; ++i)
        frame.floatValues.append(data.value(i));
    return frame;
}

Photon::FrameData FrameEncoder::encode(const CommonData& frame)
{
    Photon::FrameData out;
    encode(frame, out);
    return out;
}

void FrameEncoder::encode(const CommonData& frame, Photon::FrameData& out)
{
    out.time = frame.time;
    out.type = static_cast<int>(frame.type);
    out.revision = frame.revision;
    encodeList(frame.intValues, lastInts, intCursor, intWindow, intCap, out.intChanges, out.intValues, ranking);
    encodeList(frame.floatValues, lastFloats, floatCursor, floatWindow, std::numeric_limits<int>::max(),
               out.floatChanges, out.floatValues, ranking);
}

} // namespace Vexalo::Orvena::Viza::Collaboration
