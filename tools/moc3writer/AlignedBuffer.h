#pragma once
// A byte buffer whose start is 64-byte aligned, as the core wants a moc3 image to be.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace viza::moc3 {

class AlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 64;

    AlignedBuffer() = default;
    // size zeroed bytes.
    explicit AlignedBuffer(std::size_t size);
    // A copy of the bytes, zero-padded to at least paddedSize bytes.
    static AlignedBuffer copyOf(const void* bytes, std::size_t size, std::size_t paddedSize = 0);
    // A copy of the bytes, zero-padded up to the next multiple of 64 (at least 64 bytes).
    static AlignedBuffer copyPadded(const void* bytes, std::size_t size);

    AlignedBuffer(const AlignedBuffer& other);
    AlignedBuffer& operator=(const AlignedBuffer& other);
    // A moved-from buffer is empty.
    AlignedBuffer(AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;

    std::uint8_t* data() { return m_bytes.get(); }
    const std::uint8_t* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    // The size as the core's interface takes it.
    std::uint32_t size32() const { return static_cast<std::uint32_t>(m_size); }
    std::span<std::uint8_t> bytes() { return {data(), m_size}; }
    std::span<const std::uint8_t> bytes() const { return {data(), m_size}; }

    // Keeps the first bytes; new bytes are zero. The start stays aligned.
    void resize(std::size_t size);

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t[], Free> m_bytes;
    std::size_t m_size = 0;
};

} // namespace viza::moc3
