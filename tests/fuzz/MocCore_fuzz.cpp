// Arbitrary bytes as a moc3 image: revival without a check, then check, revival, model
// size, initialisation and updates on what the check accepts. No crash, no access outside
// the image or the instance, no endless loop.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "moc3writer/AlignedBuffer.h"
#include "sdk/core/CoreInternal.h"
#include "sdk/core/MorvexCore.h"

namespace {

using viza::moc3::AlignedBuffer;

// Instances above this are skipped: their size says nothing about safety, only about time.
constexpr std::uint32_t kLargestInstance = 64u << 20;

void exerciseModel(mvxMocHandle moc, const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t bytes = mvxGetSizeofModel(moc);
    if (bytes == 0 || bytes > kLargestInstance)
        return;
    AlignedBuffer instance(bytes);
    mvxModelHandle model = mvxInitializeModelInPlace(moc, instance.data(), bytes);
    if (!model)
        return;
    // Parameter values from the input bytes, some far outside their ranges.
    const std::int32_t parameters = mvxGetParameterCount(model);
    float* values = mvxGetParameterValues(model);
    const float* minima = mvxGetParameterMinimumValues(model);
    const float* maxima = mvxGetParameterMaximumValues(model);
    float* opacities = mvxGetPartOpacities(model);
    const std::int32_t parts = mvxGetPartCount(model);
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t p = 0; p < parameters; ++p) {
            const std::uint8_t b = data[(static_cast<std::size_t>(p) * 7 + round) % size];
            values[p] = minima[p] + (maxima[p] - minima[p]) * (static_cast<float>(b) / 200.0f - 0.1f);
        }
        for (std::int32_t p = 0; p < parts; ++p)
            opacities[p] = static_cast<float>(data[(static_cast<std::size_t>(p) * 13 + round) % size]) / 255.0f;
        if (round == 1)
            mvxResetDrawableDynamicFlags(model);
        mvxUpdateModel(model);
    }
    mvxVector2 canvasSize;
    mvxVector2 origin;
    float pixelsPerUnit;
    mvxReadCanvasInfo(model, &canvasSize, &origin, &pixelsPerUnit);
    // Read every drawable's arrays the way a renderer does.
    const std::int32_t drawables = mvxGetDrawableCount(model);
    const std::int32_t* vertexCounts = mvxGetDrawableVertexCounts(model);
    const mvxVector2* const* positions = mvxGetDrawableVertexPositions(model);
    const std::int32_t* indexCounts = mvxGetDrawableIndexCounts(model);
    const std::uint16_t* const* indices = mvxGetDrawableIndices(model);
    const std::int32_t* renderOrders = mvxGetRenderOrders(model);
    volatile float sink = 0.0f;
    for (std::int32_t d = 0; d < drawables; ++d) {
        for (std::int32_t i = 0; i < indexCounts[d]; ++i)
            sink = sink + positions[d][indices[d][i]].X;
        if (vertexCounts[d] > 0)
            sink = sink + positions[d][vertexCounts[d] - 1].Y;
        sink = sink + static_cast<float>(renderOrders[d]);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mvxSetLogHandler(nullptr);
    Vexalo::Morvex::Core::setConsoleSink([](const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (4u << 20))
        return 0;
    // Revival trusts nothing it writes through, even without the check.
    AlignedBuffer unchecked = AlignedBuffer::copyPadded(data, size);
    mvxReviveMocInPlace(unchecked.data(), unchecked.size32());

    AlignedBuffer image = AlignedBuffer::copyPadded(data, size);
    const std::int32_t consistent = mvxHasMocConsistency(image.data(), image.size32());
    mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
    if (consistent && moc)
        exerciseModel(moc, data, size);
    return 0;
}
