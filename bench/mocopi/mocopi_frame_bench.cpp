// One mocopi frame of 27 bone transforms parsed, mapped to the body values and emitted, beside
// the 27 global-matrix walks of the same bones alone, in the same run. The frame's allocations
// are counted apart from those of building the value set, which is the only thing a frame may
// allocate once warmed up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>

#include "mocopi-sender/MocopiPacketWriter.h"
#include "support/AllocationCounter.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/mocopi/Bone.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/Receiver.h"

namespace {

namespace Framework = Vexalo::Orvena::Framework;
namespace Mocopi = Vexalo::Orvena::Mocopi;
using Vexalo::Orvena::Viza::MocopiManager;
namespace W = MocopiWriter;

QByteArray bytes(const W::Bytes& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

// Two frames of a waving pose, sent in turn so that every frame changes the bones.
struct Stream
{
    Stream()
    {
        const auto skeleton = W::standardSkeleton();
        for (int i = 0; i < 2; ++i) {
            auto poses = W::restPoses(skeleton);
            const float swing = i == 0 ? 1.0f : -1.0f;
            poses[10].rotation = W::rotation(20.0f * swing, 0.0f, 1.0f, 0.0f);
            poses[16].rotation = W::rotation(-100.0f, 0.0f, 0.0f, 1.0f);
            poses[17].rotation = W::rotation(-60.0f + 30.0f * swing, 0.0f, 0.0f, 1.0f);
            poses[0].translation[0] += 0.01f * swing;
            frames[i] = bytes(W::framePacket(poses, {i, 0.1f * float(i), 1.7e9, true}));
        }
        receiver = manager.findChild<Mocopi::Receiver*>();
        QObject::connect(&manager, &MocopiManager::received, &manager,
                         [this](const QString&, const Framework::SourceParameters& values) { emitted += values.size(); });
        receiver->processDatagram(bytes(W::skeletonPacket(skeleton)), sender, 1);
        device = receiver->devices().first();
    }

    void frame(int i) { receiver->processDatagram(frames[i & 1], sender, 1); }

    MocopiManager manager{nullptr};
    Mocopi::Receiver* receiver = nullptr;
    Mocopi::Device* device = nullptr;
    QByteArray frames[2];
    QHostAddress sender{QStringLiteral("127.0.0.1")};
    qint64 emitted = 0;
};

void BM_FrameParsedMappedEmitted(benchmark::State& state)
{
    Stream stream;
    int i = 0;
    for (int warm = 0; warm < 8; ++warm)
        stream.frame(i++);
    for (auto _ : state)
        stream.frame(i++);
    benchmark::DoNotOptimize(stream.emitted);

    // What one warmed-up frame allocates, and how much of that is the value set alone.
    ::Viza::Bench::AllocationScope frameScope;
    stream.frame(i++);
    const auto frameAllocations = frameScope.ownCount();
    ::Viza::Bench::AllocationScope setScope;
    benchmark::DoNotOptimize(MocopiManager::computeParameters(stream.device->bones()));
    const auto setAllocations = setScope.ownCount();
    state.counters["frame_allocs"] = double(frameAllocations);
    state.counters["value_set_allocs"] = double(setAllocations);
}
BENCHMARK(BM_FrameParsedMappedEmitted);

// The mapping's share of a frame: the values from bones already set.
void BM_MappingAlone(benchmark::State& state)
{
    Stream stream;
    stream.frame(0);
    const QList<Mocopi::Bone*> bones = stream.device->bones();
    for (auto _ : state)
        benchmark::DoNotOptimize(MocopiManager::computeParameters(bones));
}
BENCHMARK(BM_MappingAlone);

void BM_GlobalMatrixWalksAlone(benchmark::State& state)
{
    Stream stream;
    stream.frame(0);
    const QList<Mocopi::Bone*> bones = stream.device->bones();
    for (auto _ : state) {
        for (const Mocopi::Bone* bone : bones) {
            QMatrix4x4 m = bone->globalMatrix();
            benchmark::DoNotOptimize(m);
        }
    }
}
BENCHMARK(BM_GlobalMatrixWalksAlone);

} // namespace
