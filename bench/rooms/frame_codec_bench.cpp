// A model frame of 2000 int and 4000 float slots, a tenth of each set, written into its event
// table and read back, beside copying the same set values into plain arrays and out again, in
// the same run. Goal: the codec at most 3 times the plain copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "online/rooms/PhotonEvents.h"

using Vexalo::Orvena::Photon::FrameData;

namespace {

constexpr int intSlots = 2000;
constexpr int floatSlots = 4000;

FrameData modelFrame()
{
    FrameData frame;
    frame.time = 1735689600000;
    frame.type = 0;
    frame.revision = 7;
    frame.intChanges = QBitArray(intSlots);
    frame.floatChanges = QBitArray(floatSlots);
    for (int i = 0; i < intSlots; i += 10) {
        frame.intChanges.setBit(i);
        frame.intValues.append(static_cast<qint16>(i - 1000));
    }
    for (int i = 0; i < floatSlots; i += 10) {
        frame.floatChanges.setBit(i);
        frame.floatValues.append(static_cast<float>(i) * 0.25f);
    }
    return frame;
}

void BM_FrameWriteRead(benchmark::State& state)
{
    const FrameData frame = modelFrame();
    for (auto _ : state) {
        const auto table = Vexalo::Orvena::Photon::writeFrameData(frame);
        auto read = Vexalo::Orvena::Photon::readFrameData(*table);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_FrameWriteRead);

// The floor: the set values of both tables copied into plain arrays and out again, with the
// masks' bytes, as any codec must at least do.
void BM_PlainCopySameValues(benchmark::State& state)
{
    const FrameData frame = modelFrame();
    for (auto _ : state) {
        std::vector<qint16> ints(frame.intValues.begin(), frame.intValues.end());
        std::vector<float> floats(frame.floatValues.begin(), frame.floatValues.end());
        std::vector<char> intMask(frame.intChanges.bits(), frame.intChanges.bits() + (intSlots + 7) / 8);
        std::vector<char> floatMask(frame.floatChanges.bits(), frame.floatChanges.bits() + (floatSlots + 7) / 8);
        FrameData out;
        out.intChanges = QBitArray::fromBits(intMask.data(), intSlots);
        out.floatChanges = QBitArray::fromBits(floatMask.data(), floatSlots);
        out.intValues = QList<qint16>(ints.begin(), ints.end());
        out.floatValues = QList<float>(floats.begin(), floats.end());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PlainCopySameValues);

} // namespace
