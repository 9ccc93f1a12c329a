#include "online/collaboration/FrameEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include <QDateTime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Which of the eight values from `at` changed, as the bits of a byte.
unsigned changedEight(const qint16* now, const qint16* last)
{
#if defined(__SSE2__)
    const __m128i same = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(now)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(last)));
    return ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(same, _mm_setzero_si128()))) & 0xffu;
#else
    unsigned byte = 0;
    for (int k = 0; k < 8; ++k)
        byte |= unsigned(changed(now[k], last[k])) << k;
    return byte;
#endif
}

unsigned changedEight(const float* now, const float* last)
{
#if defined(__SSE2__)
    // As changed(): a NaN on either side, or a difference beyond the epsilon (a NaN difference,
    // of two equal infinities, is none).
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 epsilon = _mm_set1_ps(floatEpsilon);
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
        const __m128 a = _mm_loadu_ps(now + 4 * k);
        const __m128 b = _mm_loadu_ps(last + 4 * k);
        const __m128 differs =
            _mm_or_ps(_mm_cmpunord_ps(a, b), _mm_cmpgt_ps(_mm_and_ps(_mm_sub_ps(a, b), magnitude), epsilon));
        byte |= unsigned(_mm_movemask_ps(differs)) << (4 * k);
    }
    return byte;
#else
    unsigned byte = 0;
    for (int k = 0; k < 8; ++k)
        byte |= unsigned(changed(now[k], last[k])) << k;
    return byte;
#endif
}

// The mask's own bytes, for setting many bits at once. The array is made the mask's alone first:
// a record handed on keeps the bits it had.
uchar* maskBytes(QBitArray& mask)
{
    mask.detach();
    return const_cast<uchar*>(reinterpret_cast<const uchar*>(mask.bits()));
}

// Bits [from, to) of a mask set, each byte they touch once.
void setRange(uchar* bytes, int from, int to)
{
    if (from >= to)
        return;
    const int first = from >> 3;
    const int last = (to - 1) >> 3;
    for (int b = first; b <= last; ++b) {
        unsigned bits = 0xffu;
        if (b == first)
            bits &= 0xffu << (from & 7);
        if (b == last)
            bits &= 0xffu >> (7 - ((to - 1) & 7));
        bytes[b] = static_cast<uchar>(bytes[b] | bits);
    }
}

// Every bit of an `n`-bit mask set, the unused ones of its last byte left clear as QBitArray
// keeps them.
void setAll(uchar* bytes, int n)
{
    const int full = n >> 3;
    for (int b = 0; b < full; ++b)
        bytes[b] = 0xff;
    if (n & 7)
        bytes[full] = static_cast<uchar>((1u << (n & 7)) - 1);
}

// The set bits of each byte value, without the library call a build for any x86-64 makes of a
// population count.
constexpr std::array<quint8, 256> byteBits = [] {
    std::array<quint8, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned v = b; v; v &= v - 1)
            ++table[b];
    }
    return table;
}();

// A list's length set only when it changes: a sender's lists mostly keep theirs, and the
// resize is a call even then.
template <class Value>
void sizeTo(QList<Value>& list, qsizetype n)
{
    if (list.size() != n)
        list.resize(n);
}

bool bitAt(const uchar* bytes, int i)
{
    return bytes[i >> 3] & (1u << (i & 7));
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
    if (last.size() != n)
        last.resize(n);
    if (cursor >= n)
        cursor = 0;
    if (n == 0) {
        out.resize(0);
        return;
    }
    const Value* now = values.constData();
    Value* sent = last.data();
    uchar* bits = maskBytes(mask);
    const int bytes = (n + 7) / 8;
    if (window >= n) {
        // The window covers the whole list: every value goes, as it is.
        setAll(bits, n);
        sizeTo(out, n);
        std::copy_n(now, n, out.data());
        std::copy_n(now, n, sent);
        return;
    }
    // The changes first, eight positions a byte; the unused bits of the last byte stay clear.
    int at = 0;
    for (; at + 8 <= n; at += 8)
        bits[at >> 3] = static_cast<uchar>(changedEight(now + at, sent + at));
    if (at < n) {
        unsigned byte = 0;
        for (int i = at; i < n; ++i)
            byte |= unsigned(changed(now[i], sent[i])) << (i - at);
        bits[at >> 3] = static_cast<uchar>(byte);
    }
    // The window is [c, end) and, when it wraps round, [0, wrapped) too.
    const int c = cursor;
    const int end = std::min(c + window, n);
    const int wrapped = c + window > n ? c + window - n : 0;
    cursor = wrapped ? wrapped : c + window;
    if (cap < n) {
        // Ranked by the full difference, largest first; what does not fit waits.
        candidates.clear();
        for (int i = 0; i < n; ++i) {
            const bool inWindow = (i >= c && i < end) || i < wrapped;
            if (!inWindow && bitAt(bits, i))
                candidates.emplace_back(std::llabs(static_cast<qint64>(now[i]) - static_cast<qint64>(sent[i])), i);
        }
        const auto take = std::min<size_t>(candidates.size(), static_cast<size_t>(cap - window));
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(take), candidates.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fill_n(bits, bytes, uchar(0));
        for (size_t k = 0; k < take; ++k) {
            const int i = candidates[k].second;
            bits[i >> 3] |= uchar(1u << (i & 7));
        }
    }
    setRange(bits, c, end);
    setRange(bits, 0, wrapped);
    // The values of the set bits, in position order. The list is sized to them first, so that
    // one as long as the frame before is neither grown (and zeroed) nor cut again.
    qsizetype count = 0;
    for (int b = 0; b < bytes; ++b)
        count += byteBits[bits[b]];
    sizeTo(out, count);
    Value* next = out.data();
    for (int b = 0; b < bytes; ++b) {
        for (unsigned byte = bits[b]; byte; byte &= byte - 1) {
            const int i = b * 8 + std::countr_zero(byte);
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
