#include "moc3writer/AlignedBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace viza::moc3 {

void AlignedBuffer::Free::operator()(std::uint8_t* bytes) const
{
    ::operator delete[](bytes, std::align_val_t{kAlignment});
}

AlignedBuffer::AlignedBuffer(std::size_t size)
    : m_bytes(static_cast<std::uint8_t*>(::operator new[](std::max<std::size_t>(size, 1),
                                                          std::align_val_t{kAlignment}))),
      m_size(size)
{
    std::memset(m_bytes.get(), 0, std::max<std::size_t>(size, 1));
}

AlignedBuffer AlignedBuffer::copyOf(const void* bytes, std::size_t size, std::size_t paddedSize)
{
    AlignedBuffer buffer(std::max(size, paddedSize));
    if (size)
        std::memcpy(buffer.data(), bytes, size);
    return buffer;
}

AlignedBuffer AlignedBuffer::copyPadded(const void* bytes, std::size_t size)
{
    const std::size_t padded = std::max<std::size_t>(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
    return copyOf(bytes, size, padded);
}

AlignedBuffer::AlignedBuffer(const AlignedBuffer& other) : AlignedBuffer(other.m_size)
{
    if (m_size)
        std::memcpy(data(), other.data(), m_size);
}

AlignedBuffer& AlignedBuffer::operator=(const AlignedBuffer& other)
{
    if (this != &other)
        *this = AlignedBuffer(other);
    return *this;
}

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0))
{
}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept
{
    if (this != &other) {
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void AlignedBuffer::resize(std::size_t size)
{
    AlignedBuffer grown(size);
    if (m_bytes)
        std::memcpy(grown.data(), data(), std::min(size, m_size));
    *this = std::move(grown);
}

} // namespace viza::moc3
