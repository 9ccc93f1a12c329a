#pragma once
// The shape of a character description: parameters, parts, deformers and meshes, all authored
// in canvas space. The generator turns one description into the moc, the atlas and the side
// files; the description itself lives in DemoCharacter.cpp.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo-character/Geometry.h"
#include "demo-character/Shapes.h"

namespace demo {

// Parameter values by id; a parameter that is not listed takes its default.
class Values {
public:
    Values() = default;
    explicit Values(std::map<std::string, float> values) : values_(std::move(values)) {}
    float operator()(const std::string& id, float fallback = 0.0f) const
    {
        const auto it = values_.find(id);
        return it == values_.end() ? fallback : it->second;
    }
    void set(const std::string& id, float v) { values_[id] = v; }
    const std::map<std::string, float>& all() const { return values_; }

private:
    std::map<std::string, float> values_;
};

struct ParameterDesc {
    std::string id;
    std::string name;
    std::string group;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    bool repeat = false;
};

struct ParameterGroupDesc {
    std::string id;
    std::string name;
};

struct PartDesc {
    std::string id;
    std::string name;
    std::string parent;  // empty: a top-level part
    float drawOrder = 500.0f;
    bool offscreen = false;  // its contents are composed as one image
    bool visible = true;     // shown before anything sets its opacity
};

// The keys at which an object's keyforms sit along one parameter.
struct Binding {
    std::string parameter;
    std::vector<float> keys;
};

enum class DeformerKind { Warp, Rotation };

struct DeformerDesc {
    DeformerKind kind = DeformerKind::Warp;
    std::string id;
    std::string name;
    std::string part;
    std::string parent;  // parent deformer id, empty for none
    std::vector<Binding> bindings;

    // Warp: the neutral grid spans `area` with `columns` x `rows` cells; `displace` moves a
    // neutral canvas point for the given parameter values.
    Rect area;
    int columns = 4;
    int rows = 4;
    std::function<Vec2(Vec2, const Values&)> displace;

    // Rotation: turns about `origin` (canvas) by `angle` degrees (positive turns clockwise on
    // screen).
    Vec2 origin;
    std::function<float(const Values&)> angle;
};

// Colour blend and alpha blend codes of a drawable's blend mode word.
enum class ColourBlend : int {
    Normal = 0,
    AddCompatible = 1,
    MultiplyCompatible = 2,
    Add = 3,
    Multiply = 6,
    Screen = 10,
};

struct MeshDesc {
    std::string id;
    std::string name;
    std::string part;
    std::string parent;  // parent deformer id, empty for none
    Rect area;           // canvas rectangle covered by the mesh and by its atlas region
    int columns = 4;     // grid cells along x
    int rows = 4;        // grid cells along y
    std::function<void(Painter&)> art;
    std::vector<Binding> bindings;
    // Moves a neutral canvas point (with its fractions of `area`) for the given values; empty
    // for a mesh that only follows its deformer.
    std::function<Vec2(Vec2, Vec2, const Values&)> shape;
    std::function<float(const Values&)> opacity;  // empty: always 1
    float drawOrder = 500.0f;
    ColourBlend blend = ColourBlend::Normal;
    std::vector<std::string> masks;  // ids of the meshes that clip this one
    std::string userData;            // text attached in the user-data file, if any
};

struct ExpressionDesc {
    std::string name;
    struct Entry {
        std::string parameter;
        std::string blend;  // "Add", "Multiply" or "Overwrite"
        float value;
    };
    std::vector<Entry> entries;
};

// One curve of a motion: key times and values joined by smooth segments.
struct CurveDesc {
    std::string target;  // "Model", "Parameter" or "PartOpacity"
    std::string id;
    std::vector<std::pair<float, float>> keys;
    bool stepped = false;
};

struct MotionDesc {
    std::string group;
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    float fadeIn = 0.5f;
    float fadeOut = 0.5f;
    std::vector<CurveDesc> curves;
    std::vector<std::pair<float, std::string>> events;
};

struct PhysicsInputDesc {
    std::string parameter;
    float weight;
    std::string type;  // "X" or "Angle"
};

struct PhysicsDesc {
    std::string id;
    std::string name;
    std::vector<PhysicsInputDesc> inputs;
    std::string output;
    float outputScale;
    float strandLength;  // length of the pendulum in physics units
};

// Mouth movement from audio: for each viseme ("Silence", "A", "I", "U", "E", "O") the values
// it gives the listed parameters.
struct MotionSyncDesc {
    std::vector<std::string> parameters;
    std::vector<std::pair<std::string, std::vector<float>>> visemes;
};

struct CharacterDescription {
    std::string name;
    Rect canvas;  // canvas rectangle in model units
    float pixelsPerUnit = 1000.0f;
    int atlasSize = 2048;
    float texelsPerUnit = 1000.0f;

    std::vector<ParameterGroupDesc> parameterGroups;
    std::vector<ParameterDesc> parameters;
    std::vector<PartDesc> parts;
    std::vector<DeformerDesc> deformers;  // parents before children
    std::vector<MeshDesc> meshes;
    std::vector<std::vector<std::string>> poseGroups;  // parts of which one shows at a time
    std::vector<std::vector<std::string>> combinedParameters;
    std::vector<std::string> eyeBlink;
    std::vector<std::string> lipSync;
    std::vector<std::pair<std::string, std::string>> hitAreas;  // mesh id, name
    std::vector<ExpressionDesc> expressions;
    std::vector<MotionDesc> motions;
    std::vector<PhysicsDesc> physics;
    MotionSyncDesc motionSync;

    const ParameterDesc* parameter(const std::string& id) const;
    const PartDesc* part(const std::string& id) const;
    const DeformerDesc* deformer(const std::string& id) const;
    const MeshDesc* mesh(const std::string& id) const;
    // The parameters' defaults.
    Values defaults() const;
};

// The demo character.
const CharacterDescription& demoCharacter();

}  // namespace demo
