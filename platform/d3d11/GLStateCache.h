#pragma once
// The GL state the layer last set on its own context, so a draw issues only the calls that
// change something. Anything else that may have changed GL state (the layer's own copies,
// uploads and deletions, or a caller's GL calls) makes the cache forget, and the next draw
// sets everything again. On a context the layer shares with an owner that makes its own GL
// calls the cache stays off, and every draw sets all the state it depends on.

#include "d3d11/GL.h"

#include <array>
#include <cstdint>

namespace d3d11gl {

class GLStateCache {
public:
    enum Cap : std::uint8_t {
        CullFace,
        DepthClamp,
        PolygonOffsetFill,
        FramebufferSrgb,
        ScissorTest,
        Dither,
        RasterizerDiscard,
        Blend,
        SampleAlphaToCoverage,
        DepthTest,
        StencilTest,
        CapCount
    };

    static constexpr GLuint kUnits = 32;
    static constexpr GLuint kBlockBindings = 64;
    static constexpr GLuint kAttributes = 32;

    // Attribute formats as the layer declares them.
    enum AttributeKind : std::uint8_t { FloatAttribute, UintAttribute, Unorm8Attribute };

    GLStateCache() { forget(); }

    void setEnabled(bool enabled)
    {
        enabled_ = enabled;
        forget();
    }
    bool enabled() const { return enabled_; }

    void forget()
    {
        drawFramebuffer_ = kUnknown;
        copyWriteBuffer_ = kUnknown;
        program_ = kUnknown;
        vertexArray_ = kUnknown;
        arrayBuffer_ = kUnknown;
        elementBuffer_ = kUnknown;
        activeUnit_ = kUnknown;
        textures_.fill(kUnknown);
        samplers_.fill(kUnknown);
        blocks_.fill(kUnknown);
        blockRanged_.fill(false);
        for (Attribute& attribute : attributes_)
            attribute = Attribute{};
        caps_.fill(-1);
        cullFace_ = frontFace_ = polygonMode_ = depthFunc_ = kUnknown;
        depthMask_ = -1;
        polygonOffset_ = {};
        polygonOffsetKnown_ = false;
        viewport_ = {};
        viewportKnown_ = false;
        scissor_ = {};
        scissorKnown_ = false;
        depthRange_ = {};
        depthRangeKnown_ = false;
        colorMask_ = -1;
        blendFunc_.fill(kUnknown);
        blendEquation_.fill(kUnknown);
        blendColor_ = {};
        blendColorKnown_ = false;
    }

    void setCap(Cap cap, bool on)
    {
        const std::int8_t value = on ? 1 : 0;
        if (!enabled_ || caps_[cap] != value) {
            if (on)
                glEnable(kCapNames[cap]);
            else
                glDisable(kCapNames[cap]);
            caps_[cap] = enabled_ ? value : -1;
        }
    }
    // For calls made outside the cache that leave a capability known.
    void noteCap(Cap cap, bool on) { caps_[cap] = enabled_ ? (on ? 1 : 0) : -1; }

    void bindDrawFramebuffer(GLuint framebuffer)
    {
        if (change(drawFramebuffer_, framebuffer))
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    }
    // Uploads go through the copy-write binding; with the cache on the buffer stays bound
    // for the next upload, otherwise the binding is put back to none afterwards.
    void bindCopyWriteBuffer(GLuint buffer)
    {
        if (change(copyWriteBuffer_, buffer))
            glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    }
    void releaseCopyWriteBuffer()
    {
        if (!enabled_)
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    void useProgram(GLuint program)
    {
        if (change(program_, program))
            glUseProgram(program);
    }
    void bindVertexArray(GLuint vertexArray)
    {
        if (change(vertexArray_, vertexArray)) {
            glBindVertexArray(vertexArray);
            // The element buffer and the attributes belong to the vertex array.
            elementBuffer_ = kUnknown;
            for (Attribute& attribute : attributes_)
                attribute = Attribute{};
        }
    }
    void bindElementBuffer(GLuint buffer)
    {
        if (change(elementBuffer_, buffer))
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    }

    // Points an enabled attribute at a buffer.
    void setAttribute(GLuint location, GLuint buffer, AttributeKind kind, GLint size, GLsizei stride,
                      std::uintptr_t offset)
    {
        Attribute wanted{true, true, kind, size, buffer, stride, offset};
        if (location < kAttributes && enabled_ && attributes_[location] == wanted)
            return;
        if (change(arrayBuffer_, buffer))
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto* pointer = reinterpret_cast<const void*>(offset);
        switch (kind) {
        case UintAttribute:
            glVertexAttribIPointer(location, size, GL_UNSIGNED_INT, stride, pointer);
            break;
        case Unorm8Attribute:
            glVertexAttribPointer(location, size, GL_UNSIGNED_BYTE, GL_TRUE, stride, pointer);
            break;
        default:
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, pointer);
            break;
        }
        const bool wasEnabled = location < kAttributes && attributes_[location].known && attributes_[location].enabled;
        if (!enabled_ || !wasEnabled)
            glEnableVertexAttribArray(location);
        if (location < kAttributes)
            attributes_[location] = enabled_ ? wanted : Attribute{};
    }
    // An input no buffer feeds reads zeros.
    void setConstantZeroAttribute(GLuint location)
    {
        glDisableVertexAttribArray(location);
        glVertexAttrib4f(location, 0, 0, 0, 0);
        if (location < kAttributes)
            attributes_[location] = Attribute{};
    }
    void disableAttribute(GLuint location)
    {
        if (location < kAttributes && enabled_ && attributes_[location].known && !attributes_[location].enabled)
            return;
        glDisableVertexAttribArray(location);
        if (location < kAttributes)
            attributes_[location] = enabled_ ? Attribute{true, false} : Attribute{};
    }

    void bindUniformBlock(GLuint binding, GLuint buffer)
    {
        if (binding >= kBlockBindings || change(blocks_[binding], buffer) || blockRanged_[binding]) {
            glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
            if (binding < kBlockBindings)
                blockRanged_[binding] = false;
        }
    }

    // Binds a range of the buffer; a range of the same buffer is bound again only where it moves.
    void bindUniformRange(GLuint binding, GLuint buffer, GLintptr offset, GLsizeiptr size)
    {
        if (binding >= kBlockBindings) {
            glBindBufferRange(GL_UNIFORM_BUFFER, binding, buffer, offset, size);
            return;
        }
        const bool same = blocks_[binding] == buffer && blockRanged_[binding] && blockOffsets_[binding] == offset &&
                          blockSizes_[binding] == size;
        if (same)
            return;
        glBindBufferRange(GL_UNIFORM_BUFFER, binding, buffer, offset, size);
        blocks_[binding] = buffer;
        blockRanged_[binding] = true;
        blockOffsets_[binding] = offset;
        blockSizes_[binding] = size;
    }

    // Binds a 2D texture and a sampler to a unit; leaves the active unit where it is needed.
    void bindTexture(GLuint unit, GLuint texture, GLuint sampler)
    {
        if (unit >= kUnits) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindSampler(unit, sampler);
            activeUnit_ = kUnknown;
            return;
        }
        if (change(textures_[unit], texture)) {
            if (change(activeUnit_, unit))
                glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (change(samplers_[unit], sampler))
            glBindSampler(unit, sampler);
    }
    void activeTexture(GLuint unit)
    {
        if (change(activeUnit_, unit))
            glActiveTexture(GL_TEXTURE0 + unit);
    }

    void cullFace(GLenum face)
    {
        if (change(cullFace_, face))
            glCullFace(face);
    }
    void frontFace(GLenum mode)
    {
        if (change(frontFace_, mode))
            glFrontFace(mode);
    }
    void polygonMode(GLenum mode)
    {
        if (change(polygonMode_, mode))
            glPolygonMode(GL_FRONT_AND_BACK, mode);
    }
    void polygonOffset(GLfloat factor, GLfloat units)
    {
        const std::array<GLfloat, 2> wanted{factor, units};
        if (!enabled_ || !polygonOffsetKnown_ || polygonOffset_ != wanted) {
            glPolygonOffset(factor, units);
            polygonOffset_ = wanted;
            polygonOffsetKnown_ = enabled_;
        }
    }
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height)
    {
        const std::array<GLint, 4> wanted{x, y, width, height};
        if (!enabled_ || !viewportKnown_ || viewport_ != wanted) {
            glViewport(x, y, width, height);
            viewport_ = wanted;
            viewportKnown_ = enabled_;
        }
    }
    void scissor(GLint x, GLint y, GLsizei width, GLsizei height)
    {
        const std::array<GLint, 4> wanted{x, y, width, height};
        if (!enabled_ || !scissorKnown_ || scissor_ != wanted) {
            glScissor(x, y, width, height);
            scissor_ = wanted;
            scissorKnown_ = enabled_;
        }
    }
    void depthRange(GLfloat nearValue, GLfloat farValue, bool gles)
    {
        const std::array<GLfloat, 2> wanted{nearValue, farValue};
        if (!enabled_ || !depthRangeKnown_ || depthRange_ != wanted) {
            if (gles)
                glDepthRangef(nearValue, farValue);
            else
                glDepthRange(nearValue, farValue);
            depthRange_ = wanted;
            depthRangeKnown_ = enabled_;
        }
    }
    void colorMask(bool r, bool g, bool b, bool a)
    {
        const std::int8_t wanted = static_cast<std::int8_t>((r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0));
        if (!enabled_ || colorMask_ != wanted) {
            glColorMask(r, g, b, a);
            colorMask_ = enabled_ ? wanted : -1;
        }
    }
    void blendFunc(GLenum srcColor, GLenum dstColor, GLenum srcAlpha, GLenum dstAlpha)
    {
        const std::array<GLenum, 4> wanted{srcColor, dstColor, srcAlpha, dstAlpha};
        if (!enabled_ || blendFunc_ != wanted) {
            glBlendFuncSeparate(srcColor, dstColor, srcAlpha, dstAlpha);
            if (enabled_)
                blendFunc_ = wanted;
        }
    }
    void blendEquation(GLenum color, GLenum alpha)
    {
        const std::array<GLenum, 2> wanted{color, alpha};
        if (!enabled_ || blendEquation_ != wanted) {
            glBlendEquationSeparate(color, alpha);
            if (enabled_)
                blendEquation_ = wanted;
        }
    }
    void blendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
    {
        const std::array<GLfloat, 4> wanted{r, g, b, a};
        // Exact comparison: a NaN never matches and is always sent.
        if (!enabled_ || !blendColorKnown_ || blendColor_ != wanted) {
            glBlendColor(r, g, b, a);
            blendColor_ = wanted;
            blendColorKnown_ = enabled_;
        }
    }
    void depthFunc(GLenum function)
    {
        if (change(depthFunc_, function))
            glDepthFunc(function);
    }
    void depthMask(bool write)
    {
        const std::int8_t wanted = write ? 1 : 0;
        if (!enabled_ || depthMask_ != wanted) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            depthMask_ = enabled_ ? wanted : -1;
        }
    }

private:
    static constexpr GLuint kUnknown = 0xFFFFFFFFu;
    static constexpr GLenum kCapNames[CapCount] = {
        GL_CULL_FACE, GL_DEPTH_CLAMP, GL_POLYGON_OFFSET_FILL, GL_FRAMEBUFFER_SRGB,
        GL_SCISSOR_TEST, GL_DITHER, GL_RASTERIZER_DISCARD, GL_BLEND, GL_SAMPLE_ALPHA_TO_COVERAGE,
        GL_DEPTH_TEST, GL_STENCIL_TEST};

    struct Attribute {
        bool known = false;
        bool enabled = false;
        AttributeKind kind = FloatAttribute;
        GLint size = 0;
        GLuint buffer = 0;
        GLsizei stride = 0;
        std::uintptr_t offset = 0;
        bool operator==(const Attribute&) const = default;
    };

    // True when the call must be made; remembers the value when the cache is on.
    bool change(GLuint& cached, GLuint wanted)
    {
        if (enabled_ && cached == wanted)
            return false;
        cached = enabled_ ? wanted : kUnknown;
        return true;
    }

    bool enabled_ = true;
    GLuint drawFramebuffer_;
    GLuint copyWriteBuffer_;
    GLuint program_;
    GLuint vertexArray_;
    GLuint arrayBuffer_;
    GLuint elementBuffer_;
    GLuint activeUnit_;
    std::array<GLuint, kUnits> textures_;
    std::array<GLuint, kUnits> samplers_;
    std::array<GLuint, kBlockBindings> blocks_;
    std::array<bool, kBlockBindings> blockRanged_{};
    std::array<GLintptr, kBlockBindings> blockOffsets_{};
    std::array<GLsizeiptr, kBlockBindings> blockSizes_{};
    std::array<Attribute, kAttributes> attributes_;
    std::array<std::int8_t, CapCount> caps_;
    GLenum cullFace_;
    GLenum frontFace_;
    GLenum polygonMode_;
    GLenum depthFunc_;
    std::int8_t depthMask_;
    std::array<GLfloat, 2> polygonOffset_;
    bool polygonOffsetKnown_;
    std::array<GLint, 4> viewport_;
    bool viewportKnown_;
    std::array<GLint, 4> scissor_;
    bool scissorKnown_;
    std::array<GLfloat, 2> depthRange_;
    bool depthRangeKnown_;
    std::int8_t colorMask_;
    std::array<GLenum, 4> blendFunc_;
    std::array<GLenum, 2> blendEquation_;
    std::array<GLfloat, 4> blendColor_;
    bool blendColorKnown_;
};

}  // namespace d3d11gl
