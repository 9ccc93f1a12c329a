#include "demo-character/MocBuilder.h"

#include <stdexcept>

#include "sdk/core/MorvexCore.h"

namespace demo {

namespace m3 = viza::moc3;

namespace {

m3::Axes axesOf(const std::vector<Binding>& bindings)
{
    m3::Axes axes;
    for (const Binding& b : bindings)
        axes.push_back({b.parameter, b.keys});
    return axes;
}

// Colour blend code with the alpha blend "Over", and the older constant-flag bits that name
// the same family for readers of the blend mode before version 6.
int32_t blendWord(ColourBlend blend) { return int32_t(blend); }

uint8_t constantFlags(ColourBlend blend)
{
    constexpr uint8_t kDoubleSided = 0x04;
    switch (blend) {
    case ColourBlend::AddCompatible:
    case ColourBlend::Add:
        return kDoubleSided | 0x01;
    case ColourBlend::MultiplyCompatible:
    case ColourBlend::Multiply:
        return kDoubleSided | 0x02;
    default:
        return kDoubleSided;
    }
}

m3::Deformer warpOf(const CharacterDescription& ch, const DeformerDesc& d)
{
    m3::WarpDeformer w;
    w.id = d.id;
    w.parentPart = d.part;
    w.parentDeformer = d.parent;
    w.rows = d.rows;
    w.columns = d.columns;
    w.axes = axesOf(d.bindings);
    forEachKeyform(ch, d.bindings, [&](const Values& v) {
        m3::WarpKeyform k;
        for (int r = 0; r <= d.rows; ++r) {
            for (int c = 0; c <= d.columns; ++c) {
                const Vec2 neutral = d.area.at(float(c) / float(d.columns), float(r) / float(d.rows));
                const Vec2 local = toLocalSpace(ch, d.parent, d.displace(neutral, v));
                k.grid.push_back(local.x);
                k.grid.push_back(local.y);
            }
        }
        w.keyforms.push_back(std::move(k));
    });
    return w;
}

m3::Deformer rotationOf(const CharacterDescription& ch, const DeformerDesc& d)
{
    m3::RotationDeformer r;
    r.id = d.id;
    r.parentPart = d.part;
    r.parentDeformer = d.parent;
    r.axes = axesOf(d.bindings);
    const Vec2 origin = toLocalSpace(ch, d.parent, d.origin);
    forEachKeyform(ch, d.bindings, [&](const Values& v) {
        m3::RotationKeyform k;
        k.angle = d.angle(v);
        k.originX = origin.x;
        k.originY = origin.y;
        r.keyforms.push_back(k);
    });
    return r;
}

m3::ArtMesh artMeshOf(const CharacterDescription& ch, const MeshDesc& m, const MeshGeometry& g)
{
    m3::ArtMesh a;
    a.id = m.id;
    a.parentPart = m.part;
    a.parentDeformer = m.parent;
    a.constantFlags = constantFlags(m.blend);
    a.blendMode = blendWord(m.blend);
    for (Vec2 uv : g.uvs) {
        a.uvs.push_back(uv.x);
        a.uvs.push_back(uv.y);
    }
    a.triangles = g.triangles;
    a.masks = m.masks;
    a.axes = axesOf(m.bindings);
    forEachKeyform(ch, m.bindings, [&](const Values& v) {
        m3::ArtMeshKeyform k;
        k.opacity = m.opacity ? m.opacity(v) : 1.0f;
        k.drawOrder = m.drawOrder;
        for (size_t i = 0; i < g.positions.size(); ++i) {
            const Vec2 moved = m.shape ? m.shape(g.positions[i], g.fractions[i], v) : g.positions[i];
            const Vec2 local = toLocalSpace(ch, m.parent, moved);
            k.positions.push_back(local.x);
            k.positions.push_back(local.y);
        }
        a.keyforms.push_back(std::move(k));
    });
    return a;
}

}  // namespace

m3::Model mocModel(const CharacterDescription& ch, const Rig& rig)
{
    m3::Model model;
    model.canvas.pixelsPerUnit = ch.pixelsPerUnit;
    model.canvas.width = ch.canvas.width() * ch.pixelsPerUnit;
    model.canvas.height = ch.canvas.height() * ch.pixelsPerUnit;
    model.canvas.originX = -ch.canvas.x0 * ch.pixelsPerUnit;
    model.canvas.originY = -ch.canvas.y0 * ch.pixelsPerUnit;
    model.canvas.flags = 0;

    for (const ParameterDesc& p : ch.parameters)
        model.parameters.push_back({.id = p.id, .minimum = p.minimum, .maximum = p.maximum, .defaultValue = p.defaultValue, .repeat = p.repeat});
    for (const PartDesc& p : ch.parts) {
        m3::Part part;
        part.id = p.id;
        part.parent = p.parent;
        part.visible = p.visible;
        part.keyforms = {{.drawOrder = p.drawOrder}};
        model.parts.push_back(std::move(part));
        if (p.offscreen)
            model.offscreens.push_back({.ownerPart = p.id, .constantFlags = 0x04});
    }
    for (const DeformerDesc& d : ch.deformers)
        model.deformers.push_back(d.kind == DeformerKind::Warp ? warpOf(ch, d) : rotationOf(ch, d));
    for (size_t i = 0; i < ch.meshes.size(); ++i)
        model.artMeshes.push_back(artMeshOf(ch, ch.meshes[i], rig.geometry[i]));
    return model;
}

std::expected<m3::Moc3Image, std::string> buildMoc(const CharacterDescription& ch, const Rig& rig)
{
    // The writer reports a broken description by throwing; that stays inside this function.
    m3::Moc3Image image;
    try {
        image = m3::writeMoc3(mocModel(ch, rig), {.version = 6});
    } catch (const std::exception& e) {
        return std::unexpected(std::string("[buildMoc] the moc3 writer refused the character: ") + e.what());
    }
    // The core checks a copy, so a folder is never written with a moc the program would refuse.
    m3::AlignedBuffer copy = image.buffer();
    if (mvxHasMocConsistency(copy.data(), copy.size32()) != 1)
        return std::unexpected("[buildMoc] the core finds the written moc inconsistent");
    return image;
}

}  // namespace demo
