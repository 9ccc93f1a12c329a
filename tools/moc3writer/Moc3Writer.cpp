#include "moc3writer/Moc3Writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace viza::moc3 {

namespace Format = Vexalo::Morvex::Core::Moc3;

namespace {

[[noreturn]] void refuse(const std::string& what)
{
    throw std::invalid_argument("moc3 writer: " + what);
}

// The section contents before serialisation, one column per section, in host order.
struct Columns {
    std::array<std::vector<std::uint32_t>, Format::kSectionCount> words; // int32, float32, flag
    std::array<std::vector<std::uint16_t>, Format::kSectionCount> halves;
    std::array<std::vector<std::uint8_t>, Format::kSectionCount> bytes;
    std::array<std::vector<std::string>, Format::kSectionCount> ids;

    void i32(int s, std::int32_t v) { words[s].push_back(static_cast<std::uint32_t>(v)); }
    void f32(int s, float v) { words[s].push_back(std::bit_cast<std::uint32_t>(v)); }
    void flag(int s, bool v) { words[s].push_back(v ? 1u : 0u); }
    std::int32_t size(int s) const
    {
        switch (Format::kSections[s].element) {
        case Format::Element::Id: return static_cast<std::int32_t>(ids[s].size());
        case Format::Element::Uint16: return static_cast<std::int32_t>(halves[s].size());
        case Format::Element::Byte: return static_cast<std::int32_t>(bytes[s].size());
        default: return static_cast<std::int32_t>(words[s].size());
        }
    }
};

std::int32_t combinations(const Axes& axes)
{
    std::int64_t product = 1;
    for (const KeyAxis& axis : axes)
        product *= static_cast<std::int64_t>(axis.keys.size());
    return static_cast<std::int32_t>(product);
}

void requireAscending(const std::vector<float>& keys, const std::string& owner)
{
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (!(keys[i - 1] < keys[i]))
            refuse(owner + ": keys must ascend");
    }
}

// Where authoring tools begin the sections of versions 1 to 5: after the 160 record slots.
constexpr std::size_t kAuthoredSectionStart = 1984;

std::int32_t truncatedDrawOrder(float drawOrder)
{
    return static_cast<std::int32_t>(drawOrder + 0.001f);
}

class Writer {
public:
    Writer(const Model& model, const WriteOptions& options)
        : m_model(model), m_options(options), m_version(Format::layoutVersion(options.version))
    {
    }

    Moc3Image write()
    {
        indexObjects();
        collectParameterBindings();
        collectBlendShapeBindings();
        writeParameters();
        writeParts();
        writeDeformers();
        writeArtMeshes();
        writeGlues();
        writeOffscreens();
        writeDrawOrderGroups();
        writeBlendShapes();
        return serialise();
    }

private:
    // --- names -------------------------------------------------------------------------

    template <class Objects, class IdOf>
    static std::unordered_map<std::string, int> indexById(const Objects& objects, IdOf idOf, const char* family)
    {
        std::unordered_map<std::string, int> index;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string& id = idOf(objects[i]);
            if (id.size() >= Format::kIdSize)
                refuse(std::string(family) + " id longer than 63 bytes: " + id);
            if (!index.emplace(id, static_cast<int>(i)).second)
                refuse(std::string(family) + " id used twice: " + id);
        }
        return index;
    }

    static int lookup(const std::unordered_map<std::string, int>& index, const std::string& id, const std::string& what)
    {
        if (id.empty())
            return -1;
        const auto found = index.find(id);
        if (found == index.end())
            refuse(what + " names an unknown object: " + id);
        return found->second;
    }

    static const std::string& deformerId(const Deformer& d)
    {
        return std::visit([](const auto& x) -> const std::string& { return x.id; }, d);
    }

    void indexObjects()
    {
        m_parameterIndex = indexById(m_model.parameters, [](const Parameter& p) -> const std::string& { return p.id; },
                                     "parameter");
        m_partIndex = indexById(m_model.parts, [](const Part& p) -> const std::string& { return p.id; }, "part");
        m_deformerIndex = indexById(m_model.deformers, deformerId, "deformer");
        m_meshIndex =
            indexById(m_model.artMeshes, [](const ArtMesh& a) -> const std::string& { return a.id; }, "art mesh");
        m_glueIndex = indexById(m_model.glues, [](const Glue& g) -> const std::string& { return g.id; }, "glue");
        int warps = 0;
        int rotations = 0;
        for (const Deformer& d : m_model.deformers)
            m_specificIndex.push_back(std::holds_alternative<WarpDeformer>(d) ? warps++ : rotations++);
        if (!m_model.offscreens.empty() && !versionHas(6, "offscreens"))
            return;
        m_offscreenOfPart.assign(m_model.parts.size(), -1);
        m_offscreenKeyformBegin.assign(m_model.offscreens.size(), 0);
        std::int32_t keyforms = 0;
        for (std::size_t o = 0; o < m_model.offscreens.size() && m_version >= 6; ++o) {
            const int owner = lookup(m_partIndex, m_model.offscreens[o].ownerPart, "offscreen owner");
            if (owner < 0)
                refuse("offscreen without an owner part");
            if (m_offscreenOfPart[owner] >= 0)
                refuse("part with two offscreens: " + m_model.parts[owner].id);
            m_offscreenOfPart[owner] = static_cast<int>(o);
            m_offscreenKeyformBegin[o] = keyforms;
            keyforms += combinations(m_model.parts[owner].axes);
        }
    }

    // Whether the version holds a feature; refuses it unless the caller asked to drop it.
    bool versionHas(int firstVersion, const char* feature) const
    {
        if (m_version >= firstVersion)
            return true;
        if (!m_options.dropUnsupported)
            refuse(std::string(feature) + " need moc3 version " + std::to_string(firstVersion));
        return false;
    }

    bool offscreensWritten() const { return m_version >= 6 && !m_offscreenOfPart.empty(); }

    // --- parameter and keyform bindings -------------------------------------------------

    template <class F>
    void forEachAxes(F&& f) const
    {
        for (const Part& p : m_model.parts)
            f(p.axes, "part " + p.id);
        for (const Deformer& d : m_model.deformers)
            std::visit([&](const auto& x) { f(x.axes, "deformer " + x.id); }, d);
        for (const ArtMesh& a : m_model.artMeshes)
            f(a.axes, "art mesh " + a.id);
        for (const Glue& g : m_model.glues)
            f(g.axes, "glue " + g.id);
    }

    bool isBlendShapeParameter(int p) const { return m_version >= 4 && m_model.parameters[p].blendShape; }

    void collectParameterBindings()
    {
        m_bindingKeys.assign(m_model.parameters.size(), {});
        forEachAxes([&](const Axes& axes, const std::string& owner) {
            for (const KeyAxis& axis : axes) {
                const int p = lookup(m_parameterIndex, axis.parameter, owner);
                if (p < 0)
                    refuse(owner + ": an axis needs a parameter");
                if (isBlendShapeParameter(p))
                    refuse(owner + ": axis on blend shape parameter " + axis.parameter);
                requireAscending(axis.keys, owner);
                if (axis.keys.empty())
                    refuse(owner + ": an axis needs at least one key");
                auto& known = m_bindingKeys[p];
                if (std::find(known.begin(), known.end(), axis.keys) == known.end())
                    known.push_back(axis.keys);
            }
        });
        std::int32_t next = 0;
        for (auto& keys : m_bindingKeys) {
            m_bindingBegin.push_back(next);
            next += static_cast<std::int32_t>(keys.size());
        }
    }

    std::int32_t parameterBinding(const KeyAxis& axis) const
    {
        const int p = m_parameterIndex.at(axis.parameter);
        const auto& known = m_bindingKeys[p];
        return m_bindingBegin[p] + static_cast<std::int32_t>(std::find(known.begin(), known.end(), axis.keys) - known.begin());
    }

    // The keyform binding of an object's axes, shared by every object with the same axes.
    std::int32_t keyformBinding(const Axes& axes)
    {
        std::vector<std::int32_t> bindings;
        for (const KeyAxis& axis : axes)
            bindings.push_back(parameterBinding(axis));
        const auto [found, added] = m_keyformBindings.emplace(bindings, static_cast<std::int32_t>(m_keyformBindings.size()));
        if (added) {
            m_columns.i32(Format::keyformBindingParameterRefBegins, m_columns.size(Format::keyformBindingParameterRefs));
            m_columns.i32(Format::keyformBindingParameterRefCounts, static_cast<std::int32_t>(bindings.size()));
            for (std::int32_t b : bindings)
                m_columns.i32(Format::keyformBindingParameterRefs, b);
        }
        return found->second;
    }

    template <class Keyform>
    std::int32_t keyformCount(const Axes& axes, const std::vector<Keyform>& keyforms, const std::string& owner,
                              bool emptyMeansNeutral) const
    {
        const std::int32_t n = combinations(axes);
        if (keyforms.empty() && emptyMeansNeutral)
            return n;
        if (static_cast<std::int32_t>(keyforms.size()) != n)
            refuse(owner + ": " + std::to_string(keyforms.size()) + " keyforms, the axes need " + std::to_string(n));
        return n;
    }

    template <class Keyform>
    static Keyform keyformAt(const std::vector<Keyform>& keyforms, std::int32_t i, const Keyform& neutral)
    {
        return keyforms.empty() ? neutral : keyforms[i];
    }

    // --- blend shape parameter bindings --------------------------------------------------

    struct BlendShapeKey {
        std::vector<float> keys;
        int baseKey;
        bool operator==(const BlendShapeKey&) const = default;
    };

    template <class F>
    void forEachBlendShape(F&& f)
    {
        auto family = [&](const auto& objects, int firstVersion, const char* name) {
            for (const auto& object : objects) {
                if (object.blendShapes.empty() || !versionHas(firstVersion, name))
                    continue;
                for (const auto& shape : object.blendShapes)
                    f(shape.parameter, shape.keys, shape.baseKey, std::string(name) + " of " + objectName(object));
            }
        };
        family(m_model.parts, 5, "part blend shapes");
        for (const Deformer& d : m_model.deformers) {
            std::visit(
                [&](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    const int first = std::is_same_v<T, WarpDeformer> ? 4 : 5;
                    if (x.blendShapes.empty() || !versionHas(first, "deformer blend shapes"))
                        return;
                    for (const auto& shape : x.blendShapes)
                        f(shape.parameter, shape.keys, shape.baseKey, "blend shape of " + x.id);
                },
                d);
        }
        family(m_model.artMeshes, 4, "art mesh blend shapes");
        family(m_model.glues, 5, "glue blend shapes");
        if (offscreensWritten())
            family(m_model.offscreens, 6, "offscreen blend shapes");
    }

    template <class T>
    static std::string objectName(const T& object)
    {
        if constexpr (std::is_same_v<T, Offscreen>)
            return "offscreen of " + object.ownerPart;
        else
            return object.id;
    }

    void collectBlendShapeBindings()
    {
        m_blendKeys.assign(m_model.parameters.size(), {});
        forEachBlendShape([&](const std::string& parameter, const std::vector<float>& keys, int baseKey,
                              const std::string& owner) {
            const int p = lookup(m_parameterIndex, parameter, owner);
            if (p < 0 || !m_model.parameters[p].blendShape)
                refuse(owner + ": needs a blend shape parameter");
            requireAscending(keys, owner);
            if (keys.empty() || baseKey < 0 || baseKey >= static_cast<int>(keys.size()))
                refuse(owner + ": base key outside the keys");
            auto& known = m_blendKeys[p];
            const BlendShapeKey key{keys, baseKey};
            if (std::find(known.begin(), known.end(), key) == known.end())
                known.push_back(key);
        });
        std::int32_t next = 0;
        for (auto& known : m_blendKeys) {
            m_blendBegin.push_back(next);
            next += static_cast<std::int32_t>(known.size());
        }
    }

    std::int32_t blendShapeParameterBinding(const std::string& parameter, const std::vector<float>& keys, int baseKey) const
    {
        const int p = m_parameterIndex.at(parameter);
        const auto& known = m_blendKeys[p];
        return m_blendBegin[p] +
               static_cast<std::int32_t>(std::find(known.begin(), known.end(), BlendShapeKey{keys, baseKey}) - known.begin());
    }

    // --- families ------------------------------------------------------------------------

    std::int32_t appendKeys(const std::vector<float>& keys)
    {
        const std::int32_t begin = m_columns.size(Format::keyValues);
        for (float k : keys)
            m_columns.f32(Format::keyValues, k);
        return begin;
    }

    void writeParameters()
    {
        // Parameter bindings, each parameter's run together.
        for (const auto& keysOfParameter : m_bindingKeys) {
            for (const auto& keys : keysOfParameter) {
                m_columns.i32(Format::parameterBindingKeyBegins, appendKeys(keys));
                m_columns.i32(Format::parameterBindingKeyCounts, static_cast<std::int32_t>(keys.size()));
            }
        }
        for (const auto& known : m_blendKeys) {
            for (const BlendShapeKey& b : known) {
                m_columns.i32(Format::blendShapeParameterBindingKeyBegins, appendKeys(b.keys));
                m_columns.i32(Format::blendShapeParameterBindingKeyCounts, static_cast<std::int32_t>(b.keys.size()));
                m_columns.i32(Format::blendShapeParameterBindingBaseKeyIndices, b.baseKey);
            }
        }
        for (std::size_t p = 0; p < m_model.parameters.size(); ++p) {
            const Parameter& parameter = m_model.parameters[p];
            if (parameter.blendShape)
                versionHas(4, "blend shape parameters"); // dropped: written as a normal parameter
            m_columns.ids[Format::parameterIds].push_back(parameter.id);
            m_columns.f32(Format::parameterMaximumValues, parameter.maximum);
            m_columns.f32(Format::parameterMinimumValues, parameter.minimum);
            m_columns.f32(Format::parameterDefaultValues, parameter.defaultValue);
            m_columns.flag(Format::parameterRepeatFlags, parameter.repeat);
            m_columns.i32(Format::parameterDecimalPlaces, parameter.decimalPlaces);
            m_columns.i32(Format::parameterBindingBegins, m_bindingBegin[p]);
            m_columns.i32(Format::parameterBindingCounts, static_cast<std::int32_t>(m_bindingKeys[p].size()));
            // From version 4 the parameter's keys are stored: every key of its bindings, ascending.
            std::vector<float> keys;
            for (const auto& k : m_bindingKeys[p])
                keys.insert(keys.end(), k.begin(), k.end());
            for (const auto& b : m_blendKeys[p])
                keys.insert(keys.end(), b.keys.begin(), b.keys.end());
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            m_columns.i32(Format::parameterKeyBegins, appendKeys(keys));
            m_columns.i32(Format::parameterKeyCounts, static_cast<std::int32_t>(keys.size()));
            m_columns.flag(Format::parameterTypes, isBlendShapeParameter(static_cast<int>(p)));
            m_columns.i32(Format::parameterBlendShapeBindingBegins, m_blendBegin[p]);
            m_columns.i32(Format::parameterBlendShapeBindingCounts, static_cast<std::int32_t>(m_blendKeys[p].size()));
        }
    }

    void appendPartKeyform(const PartKeyform& keyform, std::int32_t offscreenKeyform)
    {
        m_columns.f32(Format::partKeyformDrawOrders, keyform.drawOrder);
        m_columns.i32(Format::partKeyformOffscreenKeyformIndices, offscreenKeyform);
    }

    void writeParts()
    {
        for (std::size_t i = 0; i < m_model.parts.size(); ++i) {
            const Part& part = m_model.parts[i];
            const std::string owner = "part " + part.id;
            const int parent = lookup(m_partIndex, part.parent, owner + " parent");
            if (parent >= static_cast<int>(i))
                refuse(owner + ": its parent must come before it");
            const std::int32_t n = keyformCount(part.axes, part.keyforms, owner, true);
            m_columns.ids[Format::partIds].push_back(part.id);
            m_columns.i32(Format::partKeyformBindingIndices, keyformBinding(part.axes));
            m_columns.i32(Format::partKeyformBegins, m_columns.size(Format::partKeyformDrawOrders));
            m_columns.i32(Format::partKeyformCounts, n);
            m_columns.flag(Format::partVisibleFlags, part.visible);
            m_columns.flag(Format::partEnabledFlags, part.enabled);
            m_columns.i32(Format::partParentPartIndices, parent);
            const int offscreen = offscreensWritten() ? m_offscreenOfPart[i] : -1;
            m_columns.i32(Format::partOffscreenIndices, offscreen);
            for (std::int32_t k = 0; k < n; ++k)
                appendPartKeyform(keyformAt(part.keyforms, k, PartKeyform{}),
                                  offscreen >= 0 ? m_offscreenKeyformBegin[offscreen] + k : -1);
        }
    }

    // A colour pair in the multiply and screen pools; returns its index.
    std::int32_t appendColor(const Color& multiply, const Color& screen)
    {
        const std::int32_t index = m_columns.size(Format::keyformMultiplyColorReds);
        m_columns.f32(Format::keyformMultiplyColorReds, multiply.red);
        m_columns.f32(Format::keyformMultiplyColorGreens, multiply.green);
        m_columns.f32(Format::keyformMultiplyColorBlues, multiply.blue);
        m_columns.f32(Format::keyformScreenColorReds, screen.red);
        m_columns.f32(Format::keyformScreenColorGreens, screen.green);
        m_columns.f32(Format::keyformScreenColorBlues, screen.blue);
        return index;
    }

    std::int32_t appendPositions(const std::vector<float>& positions)
    {
        const std::int32_t begin = m_columns.size(Format::keyformPositions);
        for (float v : positions)
            m_columns.f32(Format::keyformPositions, v);
        return begin;
    }

    static std::vector<float> identityGrid(int rows, int columns)
    {
        std::vector<float> grid;
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= columns; ++c) {
                grid.push_back(static_cast<float>(c) / static_cast<float>(columns));
                grid.push_back(static_cast<float>(r) / static_cast<float>(rows));
            }
        }
        return grid;
    }

    void appendWarpKeyform(const WarpKeyform& keyform, int rows, int columns, const std::string& owner)
    {
        const std::size_t points = static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(columns + 1);
        const std::vector<float> grid = keyform.grid.empty() ? identityGrid(rows, columns) : keyform.grid;
        if (grid.size() != 2 * points)
            refuse(owner + ": a warp keyform needs " + std::to_string(2 * points) + " grid floats");
        m_columns.f32(Format::warpKeyformOpacities, keyform.opacity);
        m_columns.i32(Format::warpKeyformPositionBegins, appendPositions(grid));
        const std::int32_t color = appendColor(keyform.multiply, keyform.screen);
        m_columns.i32(Format::warpKeyformMultiplyColorIndices, color);
        m_columns.i32(Format::warpKeyformScreenColorIndices, color);
    }

    void appendRotationKeyform(const RotationKeyform& keyform)
    {
        m_columns.f32(Format::rotationKeyformOpacities, keyform.opacity);
        m_columns.f32(Format::rotationKeyformAngles, keyform.angle);
        m_columns.f32(Format::rotationKeyformOriginXs, keyform.originX);
        m_columns.f32(Format::rotationKeyformOriginYs, keyform.originY);
        m_columns.f32(Format::rotationKeyformScales, keyform.scale);
        m_columns.flag(Format::rotationKeyformReflectXFlags, keyform.reflectX);
        m_columns.flag(Format::rotationKeyformReflectYFlags, keyform.reflectY);
        const std::int32_t color = appendColor(keyform.multiply, keyform.screen);
        m_columns.i32(Format::rotationKeyformMultiplyColorIndices, color);
        m_columns.i32(Format::rotationKeyformScreenColorIndices, color);
    }

    void appendArtMeshKeyform(const ArtMeshKeyform& keyform, std::size_t vertices, const std::string& owner)
    {
        if (keyform.positions.size() != 2 * vertices)
            refuse(owner + ": a keyform needs " + std::to_string(2 * vertices) + " position floats");
        m_columns.f32(Format::artMeshKeyformOpacities, keyform.opacity);
        m_columns.f32(Format::artMeshKeyformDrawOrders, keyform.drawOrder);
        m_columns.i32(Format::artMeshKeyformPositionBegins, appendPositions(keyform.positions));
        const std::int32_t color = appendColor(keyform.multiply, keyform.screen);
        m_columns.i32(Format::artMeshKeyformMultiplyColorIndices, color);
        m_columns.i32(Format::artMeshKeyformScreenColorIndices, color);
    }

    void writeDeformers()
    {
        for (std::size_t i = 0; i < m_model.deformers.size(); ++i) {
            std::visit(
                [&](const auto& d) {
                    using T = std::decay_t<decltype(d)>;
                    const std::string owner = "deformer " + d.id;
                    const int parentDeformer = lookup(m_deformerIndex, d.parentDeformer, owner + " parent deformer");
                    if (parentDeformer >= static_cast<int>(i))
                        refuse(owner + ": its parent deformer must come before it");
                    const std::int32_t binding = keyformBinding(d.axes);
                    m_columns.ids[Format::deformerIds].push_back(d.id);
                    m_columns.i32(Format::deformerKeyformBindingIndices, binding);
                    m_columns.flag(Format::deformerVisibleFlags, d.visible);
                    m_columns.flag(Format::deformerEnabledFlags, d.enabled);
                    m_columns.i32(Format::deformerParentPartIndices, lookup(m_partIndex, d.parentPart, owner + " parent part"));
                    m_columns.i32(Format::deformerParentDeformerIndices, parentDeformer);
                    m_columns.i32(Format::deformerTypes, std::is_same_v<T, WarpDeformer> ? 0 : 1);
                    m_columns.i32(Format::deformerSpecificIndices, m_specificIndex[i]);
                    if constexpr (std::is_same_v<T, WarpDeformer>)
                        writeWarp(d, binding, owner);
                    else
                        writeRotation(d, binding, owner);
                },
                m_model.deformers[i]);
        }
    }

    void writeWarp(const WarpDeformer& warp, std::int32_t binding, const std::string& owner)
    {
        if (warp.rows < 1 || warp.columns < 1)
            refuse(owner + ": a warp needs at least one row and one column");
        const std::int32_t n = keyformCount(warp.axes, warp.keyforms, owner, true);
        m_columns.i32(Format::warpDeformerKeyformBindingIndices, binding);
        m_columns.i32(Format::warpDeformerKeyformBegins, m_columns.size(Format::warpKeyformOpacities));
        m_columns.i32(Format::warpDeformerKeyformCounts, n);
        m_columns.i32(Format::warpDeformerVertexCounts, (warp.rows + 1) * (warp.columns + 1));
        m_columns.i32(Format::warpDeformerRows, warp.rows);
        m_columns.i32(Format::warpDeformerColumns, warp.columns);
        m_columns.flag(Format::warpDeformerBilinearFlags, warp.bilinear);
        m_columns.i32(Format::warpDeformerKeyformColorBegins, m_columns.size(Format::keyformMultiplyColorReds));
        for (std::int32_t k = 0; k < n; ++k)
            appendWarpKeyform(keyformAt(warp.keyforms, k, WarpKeyform{}), warp.rows, warp.columns, owner);
    }

    void writeRotation(const RotationDeformer& rotation, std::int32_t binding, const std::string& owner)
    {
        const std::int32_t n = keyformCount(rotation.axes, rotation.keyforms, owner, true);
        m_columns.i32(Format::rotationDeformerKeyformBindingIndices, binding);
        m_columns.i32(Format::rotationDeformerKeyformBegins, m_columns.size(Format::rotationKeyformOpacities));
        m_columns.i32(Format::rotationDeformerKeyformCounts, n);
        m_columns.f32(Format::rotationDeformerBaseAngles, rotation.baseAngle);
        m_columns.i32(Format::rotationDeformerKeyformColorBegins, m_columns.size(Format::keyformMultiplyColorReds));
        for (std::int32_t k = 0; k < n; ++k)
            appendRotationKeyform(keyformAt(rotation.keyforms, k, RotationKeyform{}));
    }

    std::int32_t appendMasks(const std::vector<std::string>& masks, const std::string& owner)
    {
        const std::int32_t begin = m_columns.size(Format::maskIndices);
        for (const std::string& mask : masks) {
            const int m = lookup(m_meshIndex, mask, owner + " mask");
            if (m < 0)
                refuse(owner + ": empty mask id");
            m_columns.i32(Format::maskIndices, m);
        }
        return begin;
    }

    void writeArtMeshes()
    {
        for (const ArtMesh& mesh : m_model.artMeshes) {
            const std::string owner = "art mesh " + mesh.id;
            if (mesh.uvs.size() % 2 != 0)
                refuse(owner + ": UVs come in pairs");
            const std::size_t vertices = mesh.uvs.size() / 2;
            if (mesh.triangles.size() % 3 != 0)
                refuse(owner + ": triangle indices come in threes");
            for (std::uint16_t index : mesh.triangles) {
                if (index >= vertices)
                    refuse(owner + ": triangle index " + std::to_string(index) + " is not a vertex");
            }
            const std::int32_t n = keyformCount(mesh.axes, mesh.keyforms, owner, false);
            m_columns.ids[Format::artMeshIds].push_back(mesh.id);
            m_columns.i32(Format::artMeshKeyformBindingIndices, keyformBinding(mesh.axes));
            m_columns.i32(Format::artMeshKeyformBegins, m_columns.size(Format::artMeshKeyformOpacities));
            m_columns.i32(Format::artMeshKeyformCounts, n);
            m_columns.flag(Format::artMeshVisibleFlags, mesh.visible);
            m_columns.flag(Format::artMeshEnabledFlags, mesh.enabled);
            m_columns.i32(Format::artMeshParentPartIndices, lookup(m_partIndex, mesh.parentPart, owner + " parent part"));
            m_columns.i32(Format::artMeshParentDeformerIndices,
                          lookup(m_deformerIndex, mesh.parentDeformer, owner + " parent deformer"));
            m_columns.i32(Format::artMeshTextureIndices, mesh.textureIndex);
            m_columns.bytes[Format::artMeshConstantFlags].push_back(mesh.constantFlags);
            m_columns.i32(Format::artMeshVertexCounts, static_cast<std::int32_t>(vertices));
            m_columns.i32(Format::artMeshUvBegins, m_columns.size(Format::uvs));
            for (float v : mesh.uvs)
                m_columns.f32(Format::uvs, v);
            m_columns.i32(Format::artMeshTriangleIndexBegins, m_columns.size(Format::triangleIndices));
            m_columns.i32(Format::artMeshTriangleIndexCounts, static_cast<std::int32_t>(mesh.triangles.size()));
            for (std::uint16_t index : mesh.triangles)
                m_columns.halves[Format::triangleIndices].push_back(index);
            m_columns.i32(Format::artMeshMaskBegins, appendMasks(mesh.masks, owner));
            m_columns.i32(Format::artMeshMaskCounts, static_cast<std::int32_t>(mesh.masks.size()));
            m_columns.i32(Format::artMeshKeyformColorBegins, m_columns.size(Format::keyformMultiplyColorReds));
            m_columns.i32(Format::artMeshBlendModes, mesh.blendMode);
            for (std::int32_t k = 0; k < n; ++k)
                appendArtMeshKeyform(mesh.keyforms[k], vertices, owner);
        }
    }

    void writeGlues()
    {
        for (const Glue& glue : m_model.glues) {
            const std::string owner = "glue " + glue.id;
            const int a = lookup(m_meshIndex, glue.meshA, owner + " mesh A");
            const int b = lookup(m_meshIndex, glue.meshB, owner + " mesh B");
            if (a < 0 || b < 0)
                refuse(owner + ": a glue joins two art meshes");
            const std::size_t verticesA = m_model.artMeshes[a].uvs.size() / 2;
            const std::size_t verticesB = m_model.artMeshes[b].uvs.size() / 2;
            const std::int32_t n = keyformCount(glue.axes, glue.keyforms, owner, true);
            m_columns.ids[Format::glueIds].push_back(glue.id);
            m_columns.i32(Format::glueKeyformBindingIndices, keyformBinding(glue.axes));
            m_columns.i32(Format::glueKeyformBegins, m_columns.size(Format::glueKeyformIntensities));
            m_columns.i32(Format::glueKeyformCounts, n);
            m_columns.i32(Format::glueArtMeshIndicesA, a);
            m_columns.i32(Format::glueArtMeshIndicesB, b);
            m_columns.i32(Format::gluePointBegins, m_columns.size(Format::gluePointWeights));
            m_columns.i32(Format::gluePointCounts, static_cast<std::int32_t>(2 * glue.points.size()));
            for (const GluePoint& point : glue.points) {
                if (point.vertexA >= verticesA || point.vertexB >= verticesB)
                    refuse(owner + ": a glue point names a vertex its mesh lacks");
                m_columns.f32(Format::gluePointWeights, point.weightA);
                m_columns.halves[Format::gluePointVertexIndices].push_back(point.vertexA);
                m_columns.f32(Format::gluePointWeights, point.weightB);
                m_columns.halves[Format::gluePointVertexIndices].push_back(point.vertexB);
            }
            for (std::int32_t k = 0; k < n; ++k)
                m_columns.f32(Format::glueKeyformIntensities, keyformAt(glue.keyforms, k, GlueKeyform{}).intensity);
        }
    }

    void appendOffscreenKeyform(const OffscreenKeyform& keyform)
    {
        m_columns.f32(Format::offscreenKeyformOpacities, keyform.opacity);
        // One index selects both the multiply and the screen colour.
        const std::int32_t color = appendColor(keyform.multiply, keyform.screen);
        m_columns.i32(Format::offscreenKeyformMultiplyColorIndices, color);
        m_columns.i32(Format::offscreenKeyformScreenColorIndices, color);
    }

    void writeOffscreens()
    {
        if (!offscreensWritten())
            return;
        for (const Offscreen& offscreen : m_model.offscreens) {
            const int owner = m_partIndex.at(offscreen.ownerPart);
            const std::string name = "offscreen of " + offscreen.ownerPart;
            const std::int32_t n = keyformCount(m_model.parts[owner].axes, offscreen.keyforms, name, true);
            m_columns.i32(Format::offscreenOwnerPartIndices, owner);
            m_columns.bytes[Format::offscreenConstantFlags].push_back(offscreen.constantFlags);
            m_columns.i32(Format::offscreenBlendModes, offscreen.blendMode);
            m_columns.i32(Format::offscreenMaskBegins, appendMasks(offscreen.masks, name));
            m_columns.i32(Format::offscreenMaskCounts, static_cast<std::int32_t>(offscreen.masks.size()));
            for (std::int32_t k = 0; k < n; ++k)
                appendOffscreenKeyform(keyformAt(offscreen.keyforms, k, OffscreenKeyform{}));
        }
    }

    // --- draw order groups -------------------------------------------------------------

    // Group 0 holds the root parts and the art meshes without a parent part; every part with
    // children holds its child parts and art meshes in a group of its own.
    void writeDrawOrderGroups()
    {
        const int parts = static_cast<int>(m_model.parts.size());
        std::vector<std::vector<int>> childParts(parts + 1);
        std::vector<std::vector<int>> childMeshes(parts + 1);
        auto container = [](int parent) { return parent < 0 ? 0 : parent + 1; };
        for (int p = 0; p < parts; ++p)
            childParts[container(lookup(m_partIndex, m_model.parts[p].parent, "part"))].push_back(p);
        for (int m = 0; m < static_cast<int>(m_model.artMeshes.size()); ++m)
            childMeshes[container(lookup(m_partIndex, m_model.artMeshes[m].parentPart, "art mesh"))].push_back(m);

        std::vector<int> groupOfContainer(parts + 1, -1);
        std::vector<int> containers{0};
        groupOfContainer[0] = 0;
        for (int p = 0; p < parts; ++p) {
            if (m_options.groupForEveryPart || !childParts[p + 1].empty() || !childMeshes[p + 1].empty()) {
                groupOfContainer[p + 1] = static_cast<int>(containers.size());
                containers.push_back(p + 1);
            }
        }
        const auto& partDrawOrders = m_columns.words[Format::partKeyformDrawOrders];
        const auto& meshDrawOrders = m_columns.words[Format::artMeshKeyformDrawOrders];
        auto drawOrderRange = [](const std::vector<std::uint32_t>& pool, std::int32_t begin, std::int32_t count,
                                 std::int32_t& low, std::int32_t& high) {
            for (std::int32_t k = begin; k < begin + count; ++k) {
                const std::int32_t d = truncatedDrawOrder(std::bit_cast<float>(pool[k]));
                low = std::min(low, d);
                high = std::max(high, d);
            }
        };
        std::vector<std::int32_t> totals(containers.size(), 0);
        // Children have higher part indices than their parents, so their groups come later:
        // totals are summed from the last group back.
        for (int g = static_cast<int>(containers.size()) - 1; g >= 0; --g) {
            const int c = containers[g];
            std::int32_t total = static_cast<std::int32_t>(childMeshes[c].size());
            for (int p : childParts[c]) {
                if (offscreensWritten() && m_offscreenOfPart[p] >= 0)
                    ++total;
                if (groupOfContainer[p + 1] >= 0)
                    total += totals[groupOfContainer[p + 1]];
            }
            totals[g] = total;
        }
        for (std::size_t g = 0; g < containers.size(); ++g) {
            const int c = containers[g];
            std::int32_t low = INT32_MAX;
            std::int32_t high = INT32_MIN;
            m_columns.i32(Format::drawOrderGroupObjectBegins, m_columns.size(Format::drawOrderGroupObjectTypes));
            m_columns.i32(Format::drawOrderGroupObjectCounts,
                          static_cast<std::int32_t>(childParts[c].size() + childMeshes[c].size()));
            for (int p : childParts[c]) {
                m_columns.i32(Format::drawOrderGroupObjectTypes, 1);
                m_columns.i32(Format::drawOrderGroupObjectIndices, p);
                m_columns.i32(Format::drawOrderGroupObjectGroupIndices, groupOfContainer[p + 1]);
                drawOrderRange(partDrawOrders, m_columns.words[Format::partKeyformBegins][p],
                               m_columns.words[Format::partKeyformCounts][p], low, high);
            }
            for (int m : childMeshes[c]) {
                m_columns.i32(Format::drawOrderGroupObjectTypes, 0);
                m_columns.i32(Format::drawOrderGroupObjectIndices, m);
                m_columns.i32(Format::drawOrderGroupObjectGroupIndices, -1);
                drawOrderRange(meshDrawOrders, m_columns.words[Format::artMeshKeyformBegins][m],
                               m_columns.words[Format::artMeshKeyformCounts][m], low, high);
            }
            // An empty group: no draw order lies in its range.
            if (low > high) {
                low = INT32_MAX;
                high = -INT32_MAX;
            }
            m_columns.i32(Format::drawOrderGroupTotalCounts, totals[g]);
            m_columns.i32(Format::drawOrderGroupMaximumDrawOrders, high);
            m_columns.i32(Format::drawOrderGroupMinimumDrawOrders, low);
        }
    }

    // --- blend shapes --------------------------------------------------------------------

    template <class Keyform, class Append>
    void writeBlendShapesOf(int target, const std::vector<BlendShape<Keyform>>& shapes, int targetSection,
                            int keyformPool, const std::string& owner, Append append)
    {
        m_columns.i32(targetSection, target);
        m_columns.i32(targetSection + 1, m_columns.size(Format::blendShapeKeyformBindingParameterBindingIndices));
        m_columns.i32(targetSection + 2, static_cast<std::int32_t>(shapes.size()));
        for (const BlendShape<Keyform>& shape : shapes) {
            if (shape.keyforms.size() != shape.keys.size())
                refuse(owner + ": a blend shape needs one keyform per key");
            m_columns.i32(Format::blendShapeKeyformBindingParameterBindingIndices,
                          blendShapeParameterBinding(shape.parameter, shape.keys, shape.baseKey));
            m_columns.i32(Format::blendShapeKeyformBindingKeyformBegins, m_columns.size(keyformPool));
            m_columns.i32(Format::blendShapeKeyformBindingKeyformCounts, static_cast<std::int32_t>(shape.keyforms.size()));
            m_columns.i32(Format::blendShapeKeyformBindingConstraintBegins, m_columns.size(Format::blendShapeConstraintIndices));
            m_columns.i32(Format::blendShapeKeyformBindingConstraintCounts, static_cast<std::int32_t>(shape.constraints.size()));
            for (const BlendShapeConstraint& constraint : shape.constraints) {
                m_columns.i32(Format::blendShapeConstraintIndices, m_columns.size(Format::blendShapeConstraintParameterIndices));
                m_columns.i32(Format::blendShapeConstraintParameterIndices,
                              lookup(m_parameterIndex, constraint.parameter, owner + " constraint"));
                m_columns.i32(Format::blendShapeConstraintValueBegins, m_columns.size(Format::blendShapeConstraintValues));
                m_columns.i32(Format::blendShapeConstraintValueCounts, static_cast<std::int32_t>(constraint.curve.size()));
                for (const auto& [value, weight] : constraint.curve) {
                    m_columns.f32(Format::blendShapeConstraintValues, value);
                    m_columns.f32(Format::blendShapeConstraintWeights, weight);
                }
            }
            for (const Keyform& keyform : shape.keyforms)
                append(keyform);
        }
    }

    void writeBlendShapes()
    {
        if (m_version < 4)
            return;
        if (m_version >= 5) {
            for (std::size_t p = 0; p < m_model.parts.size(); ++p) {
                const Part& part = m_model.parts[p];
                if (!part.blendShapes.empty())
                    writeBlendShapesOf(static_cast<int>(p), part.blendShapes, Format::partBlendShapeTargetIndices,
                                       Format::partKeyformDrawOrders, "part " + part.id,
                                       [&](const PartKeyform& k) { appendPartKeyform(k, -1); });
            }
        }
        int warp = 0;
        for (const Deformer& d : m_model.deformers) {
            if (const auto* w = std::get_if<WarpDeformer>(&d)) {
                if (!w->blendShapes.empty())
                    writeBlendShapesOf(warp, w->blendShapes, Format::warpBlendShapeTargetIndices,
                                       Format::warpKeyformOpacities, "warp " + w->id, [&](const WarpKeyform& k) {
                                           appendWarpKeyform(k, w->rows, w->columns, "warp " + w->id);
                                       });
                ++warp;
            }
        }
        if (m_version >= 5) {
            int rotation = 0;
            for (const Deformer& d : m_model.deformers) {
                if (const auto* r = std::get_if<RotationDeformer>(&d)) {
                    if (!r->blendShapes.empty())
                        writeBlendShapesOf(rotation, r->blendShapes, Format::rotationBlendShapeTargetIndices,
                                           Format::rotationKeyformOpacities, "rotation " + r->id,
                                           [&](const RotationKeyform& k) { appendRotationKeyform(k); });
                    ++rotation;
                }
            }
        }
        for (std::size_t m = 0; m < m_model.artMeshes.size(); ++m) {
            const ArtMesh& mesh = m_model.artMeshes[m];
            if (!mesh.blendShapes.empty())
                writeBlendShapesOf(static_cast<int>(m), mesh.blendShapes, Format::artMeshBlendShapeTargetIndices,
                                   Format::artMeshKeyformOpacities, "art mesh " + mesh.id,
                                   [&](const ArtMeshKeyform& k) {
                                       appendArtMeshKeyform(k, mesh.uvs.size() / 2, "art mesh " + mesh.id);
                                   });
        }
        if (m_version >= 5) {
            for (std::size_t g = 0; g < m_model.glues.size(); ++g) {
                const Glue& glue = m_model.glues[g];
                if (!glue.blendShapes.empty())
                    writeBlendShapesOf(static_cast<int>(g), glue.blendShapes, Format::glueBlendShapeTargetIndices,
                                       Format::glueKeyformIntensities, "glue " + glue.id, [&](const GlueKeyform& k) {
                                           m_columns.f32(Format::glueKeyformIntensities, k.intensity);
                                       });
            }
        }
        if (offscreensWritten()) {
            for (std::size_t o = 0; o < m_model.offscreens.size(); ++o) {
                const Offscreen& offscreen = m_model.offscreens[o];
                if (!offscreen.blendShapes.empty())
                    writeBlendShapesOf(static_cast<int>(o), offscreen.blendShapes,
                                       Format::offscreenBlendShapeTargetIndices, Format::offscreenKeyformOpacities,
                                       "offscreen of " + offscreen.ownerPart,
                                       [&](const OffscreenKeyform& k) { appendOffscreenKeyform(k); });
            }
        }
    }

    // --- bytes ---------------------------------------------------------------------------

    Moc3Image serialise()
    {
        const int sections = Format::sectionsInVersion(m_version);
        // Counts come from the sections themselves, so a count never disagrees with its data.
        std::array<std::int32_t, 64> counts{};
        std::array<bool, 64> known{};
        for (int s = 0; s < sections; ++s) {
            const Format::SectionInfo& info = Format::kSections[s];
            if (info.countSlot < 0 || info.element == Format::Element::Address)
                continue;
            const std::int32_t n = m_columns.size(s);
            if (!known[info.countSlot]) {
                counts[info.countSlot] = n;
                known[info.countSlot] = true;
            } else if (counts[info.countSlot] != n) {
                refuse(std::string("internal: section ") + info.name + " disagrees with its count");
            }
        }
        std::vector<std::int32_t> offsets(sections, 0);
        std::size_t cursor = Format::minimumFileSize(m_version);
        if (m_options.sectionsInRuntimeArea && m_version <= 5)
            cursor = kAuthoredSectionStart;
        for (int s = 0; s < sections; ++s) {
            const Format::SectionInfo& info = Format::kSections[s];
            cursor = (cursor + 63) / 64 * 64;
            offsets[s] = static_cast<std::int32_t>(cursor);
            const std::size_t entries = info.countSlot < 0 ? 1 : static_cast<std::size_t>(counts[info.countSlot]);
            cursor += entries * Format::elementSize(info.element, m_version);
        }
        const std::size_t size = (cursor + 63) / 64 * 64;
        AlignedBuffer buffer(size);
        std::uint8_t* image = buffer.data();
        const bool big = m_options.bigEndian;
        auto put32 = [big](std::uint8_t* at, std::uint32_t value) {
            if (big)
                value = std::byteswap(value);
            std::memcpy(at, &value, 4);
        };
        auto put16 = [big](std::uint8_t* at, std::uint16_t value) {
            if (big)
                value = std::byteswap(value);
            std::memcpy(at, &value, 2);
        };
        std::memcpy(image, "MOC3", 4);
        image[Format::kVersionOffset] = static_cast<std::uint8_t>(m_options.version);
        image[Format::kEndianOffset] = big ? 1 : 0;
        for (int s = 0; s < sections; ++s)
            put32(image + Format::kOffsetTableOffset + 4 * s, static_cast<std::uint32_t>(offsets[s]));
        for (std::size_t slot = 0; slot < Format::countTableBytes(m_version) / 4; ++slot)
            put32(image + offsets[Format::countTable] + 4 * slot, static_cast<std::uint32_t>(counts[slot]));
        std::uint8_t* canvas = image + offsets[Format::canvasInfo];
        const Canvas& c = m_model.canvas;
        put32(canvas + Format::kCanvasPixelsPerUnit, std::bit_cast<std::uint32_t>(c.pixelsPerUnit));
        put32(canvas + Format::kCanvasOriginX, std::bit_cast<std::uint32_t>(c.originX));
        put32(canvas + Format::kCanvasOriginY, std::bit_cast<std::uint32_t>(c.originY));
        put32(canvas + Format::kCanvasWidth, std::bit_cast<std::uint32_t>(c.width));
        put32(canvas + Format::kCanvasHeight, std::bit_cast<std::uint32_t>(c.height));
        canvas[Format::kCanvasFlags] = c.flags;
        for (int s = Format::canvasInfo + 1; s < sections; ++s) {
            std::uint8_t* at = image + offsets[s];
            switch (Format::kSections[s].element) {
            case Format::Element::Id:
                for (std::size_t i = 0; i < m_columns.ids[s].size(); ++i)
                    std::memcpy(at + i * Format::kIdSize, m_columns.ids[s][i].data(), m_columns.ids[s][i].size());
                break;
            case Format::Element::Uint16:
                for (std::size_t i = 0; i < m_columns.halves[s].size(); ++i)
                    put16(at + 2 * i, m_columns.halves[s][i]);
                break;
            case Format::Element::Byte:
                std::copy(m_columns.bytes[s].begin(), m_columns.bytes[s].end(), at);
                break;
            case Format::Element::Int32:
            case Format::Element::Float32:
            case Format::Element::Flag:
                for (std::size_t i = 0; i < m_columns.words[s].size(); ++i)
                    put32(at + 4 * i, m_columns.words[s][i]);
                break;
            default:
                break; // address slots stay zero
            }
        }
        return Moc3Image(std::move(buffer));
    }

    const Model& m_model;
    WriteOptions m_options;
    int m_version;
    Columns m_columns;
    std::unordered_map<std::string, int> m_parameterIndex, m_partIndex, m_deformerIndex, m_meshIndex, m_glueIndex;
    std::vector<int> m_specificIndex;
    std::vector<int> m_offscreenOfPart;
    std::vector<std::int32_t> m_offscreenKeyformBegin;
    std::vector<std::vector<std::vector<float>>> m_bindingKeys;
    std::vector<std::int32_t> m_bindingBegin;
    std::vector<std::vector<BlendShapeKey>> m_blendKeys;
    std::vector<std::int32_t> m_blendBegin;
    std::map<std::vector<std::int32_t>, std::int32_t> m_keyformBindings;
};

} // namespace

Moc3Image writeMoc3(const Model& model, const WriteOptions& options)
{
    return Writer(model, options).write();
}

ArtMesh ArtMesh::quad(std::string id, std::string parentPart, float halfSize, float drawOrder)
{
    ArtMesh mesh;
    mesh.id = std::move(id);
    mesh.parentPart = std::move(parentPart);
    mesh.uvs = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    ArtMeshKeyform keyform;
    keyform.drawOrder = drawOrder;
    keyform.positions = {-halfSize, -halfSize, halfSize, -halfSize, halfSize, halfSize, -halfSize, halfSize};
    mesh.keyforms.push_back(keyform);
    return mesh;
}

} // namespace viza::moc3
