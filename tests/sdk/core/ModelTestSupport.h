#pragma once
// Shared by the model tests: a written, checked and revived moc with one model instance.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "moc3writer/AlignedBuffer.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/core/MorvexCore.h"

namespace coretest {

namespace moc3 = viza::moc3;

// Owns the moc image and the instance memory; the model is initialised on construction.
class LoadedModel {
public:
    explicit LoadedModel(const moc3::Model& description, moc3::WriteOptions options = {})
        : LoadedModel(moc3::writeMoc3(description, options))
    {
    }

    // An image a test has changed after writing it.
    explicit LoadedModel(moc3::Moc3Image image) : m_image(std::move(image))
    {
        EXPECT_EQ(mvxHasMocConsistency(m_image.data(), m_image.size32()), 1);
        m_moc = mvxReviveMocInPlace(m_image.data(), m_image.size32());
        EXPECT_NE(m_moc, nullptr);
        if (!m_moc)
            return;
        m_size = mvxGetSizeofModel(m_moc);
        m_memory = moc3::AlignedBuffer(m_size);
        m_model = mvxInitializeModelInPlace(m_moc, m_memory.data(), m_size);
        EXPECT_NE(m_model, nullptr);
    }

    mvxMocHandle moc() const { return m_moc; }
    mvxModelHandle model() const { return m_model; }
    std::uint32_t size() const { return m_size; }
    moc3::Moc3Image& image() { return m_image; }

    void update() { mvxUpdateModel(m_model); }

    std::int32_t parameterIndex(const char* id) const
    {
        const std::int32_t count = mvxGetParameterCount(m_model);
        const char** ids = mvxGetParameterIds(m_model);
        for (std::int32_t i = 0; i < count; ++i)
            if (std::string_view(ids[i]) == id)
                return i;
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }
    void setParameter(const char* id, float value) { mvxGetParameterValues(m_model)[parameterIndex(id)] = value; }

    std::span<const mvxVector2> vertices(std::int32_t drawable) const
    {
        return {mvxGetDrawableVertexPositions(m_model)[drawable],
                static_cast<std::size_t>(mvxGetDrawableVertexCounts(m_model)[drawable])};
    }

private:
    moc3::Moc3Image m_image;
    mvxMocHandle m_moc = nullptr;
    std::uint32_t m_size = 0;
    moc3::AlignedBuffer m_memory;
    mvxModelHandle m_model = nullptr;
};

} // namespace coretest
