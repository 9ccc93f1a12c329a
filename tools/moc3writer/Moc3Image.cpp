#include <bit>
#include <stdexcept>

#include "moc3writer/Moc3Writer.h"

namespace viza::moc3 {

namespace Format = Vexalo::Morvex::Core::Moc3;

namespace {

void reverseIf(bool reverse, void* value, std::size_t width)
{
    if (!reverse)
        return;
    auto* bytes = static_cast<std::uint8_t*>(value);
    for (std::size_t i = 0; i < width / 2; ++i)
        std::swap(bytes[i], bytes[width - 1 - i]);
}

} // namespace

std::int32_t Moc3Image::sectionOffset(int section) const
{
    std::int32_t offset;
    std::memcpy(&offset, data() + Format::kOffsetTableOffset + 4 * section, 4);
    reverseIf(bigEndian(), &offset, 4);
    return offset;
}

void Moc3Image::setSectionOffset(int section, std::int32_t offset)
{
    reverseIf(bigEndian(), &offset, 4);
    std::memcpy(data() + Format::kOffsetTableOffset + 4 * section, &offset, 4);
}

std::size_t Moc3Image::sectionLength(int section) const
{
    const Format::SectionInfo& info = Format::kSections[section];
    const std::size_t entries = info.countSlot < 0 ? 1 : static_cast<std::size_t>(count(info.countSlot));
    return entries * Format::elementSize(info.element, version());
}

std::int32_t Moc3Image::count(int slot) const
{
    std::int32_t value;
    std::memcpy(&value, data() + sectionOffset(Format::countTable) + 4 * slot, 4);
    reverseIf(bigEndian(), &value, 4);
    return value;
}

void Moc3Image::setCount(int slot, std::int32_t value)
{
    reverseIf(bigEndian(), &value, 4);
    std::memcpy(data() + sectionOffset(Format::countTable) + 4 * slot, &value, 4);
}

std::uint8_t* Moc3Image::sectionData(int section)
{
    return data() + sectionOffset(section);
}

std::size_t Moc3Image::elementWidth(int section) const
{
    return Format::elementSize(Format::kSections[section].element, version());
}

std::uint8_t* Moc3Image::elementAddress(int section, std::size_t index, std::size_t width)
{
    if (width != elementWidth(section))
        throw std::invalid_argument(std::string("moc3 image: wrong element width for ") +
                                    Format::kSections[section].name);
    const std::size_t at = static_cast<std::size_t>(sectionOffset(section)) + index * width;
    if (at + width > size())
        throw std::out_of_range(std::string("moc3 image: element outside the image in ") +
                                Format::kSections[section].name);
    return data() + at;
}

void Moc3Image::readElement(int section, std::size_t index, void* out, std::size_t width) const
{
    std::memcpy(out, const_cast<Moc3Image*>(this)->elementAddress(section, index, width), width);
    if (Format::kSections[section].element != Format::Element::Address)
        reverseIf(bigEndian(), out, width);
}

void Moc3Image::writeElement(int section, std::size_t index, const void* in, std::size_t width)
{
    std::uint8_t* at = elementAddress(section, index, width);
    std::memcpy(at, in, width);
    if (Format::kSections[section].element != Format::Element::Address)
        reverseIf(bigEndian(), at, width);
}

void Moc3Image::setIdBytes(int section, std::size_t index, const void* bytes, std::size_t length)
{
    std::uint8_t* at = data() + sectionOffset(section) + index * Format::kIdSize;
    std::memset(at, 0, Format::kIdSize);
    std::memcpy(at, bytes, std::min(length, Format::kIdSize));
}

std::string Moc3Image::id(int section, std::size_t index) const
{
    const char* at = reinterpret_cast<const char*>(data() + sectionOffset(section) + index * Format::kIdSize);
    return std::string(at, strnlen(at, Format::kIdSize));
}

float Moc3Image::canvasField(std::size_t offset) const
{
    std::uint32_t bits;
    std::memcpy(&bits, data() + sectionOffset(Format::canvasInfo) + offset, 4);
    reverseIf(bigEndian(), &bits, 4);
    return std::bit_cast<float>(bits);
}

void Moc3Image::setCanvasField(std::size_t offset, float value)
{
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    reverseIf(bigEndian(), &bits, 4);
    std::memcpy(data() + sectionOffset(Format::canvasInfo) + offset, &bits, 4);
}

std::uint8_t Moc3Image::canvasFlags() const
{
    return data()[sectionOffset(Format::canvasInfo) + Format::kCanvasFlags];
}

void Moc3Image::setCanvasFlags(std::uint8_t flags)
{
    data()[sectionOffset(Format::canvasInfo) + Format::kCanvasFlags] = flags;
}

} // namespace viza::moc3
