// Sample images with fuzzer-chosen element values: the header stays sound, so most inputs
// reach the data check, and those that pass it go on to revival, initialisation and
// updates. The input is a format byte (version and byte order) followed by records of
// section (2 bytes), entry (2 bytes) and value (4 bytes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "moc3writer/Moc3Writer.h"
#include "sdk/core/CoreInternal.h"
#include "sdk/core/MorvexCore.h"

namespace {

using namespace viza::moc3;
namespace Format = Vexalo::Morvex::Core::Moc3;

constexpr std::uint32_t kLargestInstance = 64u << 20;

const std::array<Moc3Image, 12>& samples()
{
    static const std::array<Moc3Image, 12> images = [] {
        std::array<Moc3Image, 12> all;
        for (int i = 0; i < 12; ++i)
            all[i] = writeMoc3(sampleModel(i / 2 + 1), {.version = i / 2 + 1, .bigEndian = i % 2 == 1});
        return all;
    }();
    return images;
}

std::uint32_t read32(const std::uint8_t* at)
{
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

void mutate(Moc3Image& image, const std::uint8_t* record)
{
    std::uint16_t section;
    std::uint16_t entry;
    std::memcpy(&section, record, 2);
    std::memcpy(&entry, record + 2, 2);
    const std::uint32_t value = read32(record + 4);
    section %= static_cast<std::uint16_t>(Format::sectionsInVersion(image.version()));
    if (section == Format::countTable) {
        image.setCount(entry % Format::countSlotsInVersion(image.version()), static_cast<std::int32_t>(value));
        return;
    }
    if (section == Format::canvasInfo) {
        image.sectionData(section)[entry % Format::kCanvasSize] = static_cast<std::uint8_t>(value);
        return;
    }
    const std::size_t length = image.sectionLength(section);
    const Format::Element element = Format::kSections[section].element;
    const std::size_t width = Format::elementSize(element, image.version());
    if (length == 0 || element == Format::Element::Address)
        return;
    const std::size_t index = entry % (length / width);
    // A mutated count may stretch a section past the image; such a record is skipped.
    if (static_cast<std::size_t>(image.sectionOffset(section)) + (index + 1) * width > image.size())
        return;
    switch (element) {
    case Format::Element::Id:
        image.sectionData(section)[index * width + value % width] = static_cast<std::uint8_t>(value >> 8);
        break;
    case Format::Element::Uint16:
        image.set<std::uint16_t>(section, index, static_cast<std::uint16_t>(value));
        break;
    case Format::Element::Byte:
        image.set<std::uint8_t>(section, index, static_cast<std::uint8_t>(value));
        break;
    default:
        image.set<std::uint32_t>(section, index, value);
        break;
    }
}

void exercise(mvxMocHandle moc, const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t bytes = mvxGetSizeofModel(moc);
    if (bytes == 0 || bytes > kLargestInstance)
        return;
    AlignedBuffer instance(bytes);
    mvxModelHandle model = mvxInitializeModelInPlace(moc, instance.data(), bytes);
    if (!model)
        return;
    float* values = mvxGetParameterValues(model);
    const std::int32_t parameters = mvxGetParameterCount(model);
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t p = 0; p < parameters; ++p)
            values[p] = static_cast<float>(data[(p * 5 + round) % size]) - 128.0f;
        if (round == 1)
            mvxResetDrawableDynamicFlags(model);
        mvxUpdateModel(model);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mvxSetLogHandler(nullptr);
    Vexalo::Morvex::Core::setConsoleSink([](const char*) {});
    samples();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    Moc3Image image = samples()[data[0] % 12];
    for (std::size_t at = 1; at + 8 <= size; at += 8)
        mutate(image, data + at);
    const std::int32_t consistent = mvxHasMocConsistency(image.data(), image.size32());
    mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
    if (consistent && moc)
        exercise(moc, data, size);
    return 0;
}
