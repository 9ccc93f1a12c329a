// The old node graphs are stored in the JSON archive format of the serialisation library, and are
// read through its JSON input archive, which fixes how members are found (by name, in order) and
// where class versions stand.
//
// Documents come from outside. The parser runs iteratively, so deep nesting cannot exhaust the
// stack, and the shared and polymorphic pointers are resolved here rather than by the library:
// its own pointer table is untyped and would hand out an object read as one record type where
// another is expected. Here a reference must name an object of the type it is read as.
#ifndef RAPIDJSON_PARSE_DEFAULT_FLAGS
#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseFullPrecisionFlag | kParseNanAndInfFlag | kParseIterativeFlag
#endif
#include <cereal/archives/json.hpp>
#include <cereal/types/chrono.hpp>
#include <cereal/types/optional.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "framework/vizasettings/AnimationSettings.h"

#include <map>
#include <sstream>
#include <typeindex>

namespace Vexalo::Orvena::Framework {

namespace {

std::int32_t nextNodeId = 0; // GUI thread only

constexpr std::uint32_t firstOccurrence = 0x80000000u;
constexpr std::uint32_t plainBase = 0x40000000u;

// The objects and type numbers one document has given so far.
struct ReadContext
{
    std::map<std::uint32_t, std::shared_ptr<AnimationSettings>> settings;
    std::map<std::uint32_t, std::shared_ptr<AnimationGraph>> graphs;
    std::map<std::uint32_t, std::shared_ptr<Node>> nodes;
    std::map<std::uint32_t, std::string> typeNames;
};

thread_local ReadContext* currentContext = nullptr;

ReadContext& context()
{
    if (!currentContext)
        throw cereal::Exception("Animation settings are read only through loadAnimationSettings");
    return *currentContext;
}

} // namespace

Node::Node(std::size_t inputCount) : id(nextNodeId++), connections(inputCount) {}

CurveNode::CurveNode() : Node(1)
{
    items.push_back({GraphPoint{0.0f, 0.0f}, 1, std::nullopt, GraphPoint{0.3f, 0.0f}});
    items.push_back({GraphPoint{1.0f, 1.0f}, 0, GraphPoint{0.7f, 1.0f}, std::nullopt});
}

// ---- records ----

template <class Archive>
void serialize(Archive& ar, OutputPort& port)
{
    ar(cereal::make_nvp("nodeId", port.nodeId), cereal::make_nvp("portIndex", port.portIndex));
}

template <class Archive>
void serialize(Archive& ar, GraphPoint& point)
{
    ar(cereal::make_nvp("x", point.x), cereal::make_nvp("y", point.y));
}

template <class Archive>
void serialize(Archive& ar, CurveItem& item)
{
    ar(cereal::make_nvp("point", item.point), cereal::make_nvp("type", item.type),
       cereal::make_nvp("previousControl", item.previousControl), cereal::make_nvp("nextControl", item.nextControl));
}

template <class Archive>
void serialize(Archive& ar, Node& node, std::uint32_t)
{
    ar(cereal::make_nvp("id", node.id), cereal::make_nvp("connections", node.connections));
}

// A node type's record: its Node part under "base", then its own members in stored order.
#define VIZA_NODE_RECORD(Type, ...)                                                                \
    template <class Archive>                                                                       \
    void serialize(Archive& ar, Type& node, std::uint32_t)                                         \
    {                                                                                              \
        ar(cereal::make_nvp("base", static_cast<Node&>(node)) __VA_OPT__(, ) __VA_ARGS__);         \
    }
#define VIZA_MEMBER(name) cereal::make_nvp(#name, node.name)

VIZA_NODE_RECORD(FloatNode, VIZA_MEMBER(value))
VIZA_NODE_RECORD(BoolNode, VIZA_MEMBER(value))
VIZA_NODE_RECORD(StringNode, VIZA_MEMBER(value))
VIZA_NODE_RECORD(SourceNode, VIZA_MEMBER(key))
VIZA_NODE_RECORD(TimerNode)
VIZA_NODE_RECORD(ResultNode, VIZA_MEMBER(key))
VIZA_NODE_RECORD(FloatResultNode, VIZA_MEMBER(value))
VIZA_NODE_RECORD(InvertNode)
VIZA_NODE_RECORD(InvertEditableNode, VIZA_MEMBER(invert))
VIZA_NODE_RECORD(ScaleNode, VIZA_MEMBER(scale))
VIZA_NODE_RECORD(ThresholdNode, VIZA_MEMBER(upperThreshold), VIZA_MEMBER(lowerThreshold), VIZA_MEMBER(upperValue),
                 VIZA_MEMBER(lowerValue))
// "base" stands twice in a stored fit node: the Node part first, this float last.
VIZA_NODE_RECORD(FitNode, VIZA_MEMBER(upper), VIZA_MEMBER(lower), VIZA_MEMBER(base))
VIZA_NODE_RECORD(RangeNode, VIZA_MEMBER(upperFrom), VIZA_MEMBER(lowerFrom), VIZA_MEMBER(upperTo), VIZA_MEMBER(lowerTo))
VIZA_NODE_RECORD(NoiseRemovalNode, VIZA_MEMBER(tolerance))
VIZA_NODE_RECORD(SmoothingNode, VIZA_MEMBER(max))
VIZA_NODE_RECORD(SmoothingDiffNode, VIZA_MEMBER(max))
VIZA_NODE_RECORD(WeightNode, VIZA_MEMBER(weight), VIZA_MEMBER(forceZero))
VIZA_NODE_RECORD(DirectionalWeightNode, VIZA_MEMBER(increaseWeight), VIZA_MEMBER(decreaseWeight))
VIZA_NODE_RECORD(CurveNode, VIZA_MEMBER(items), VIZA_MEMBER(min), VIZA_MEMBER(max))
VIZA_NODE_RECORD(EasingCurveNode, VIZA_MEMBER(min), VIZA_MEMBER(max))
VIZA_NODE_RECORD(CustomNode)
VIZA_NODE_RECORD(WaveNode, VIZA_MEMBER(offset), VIZA_MEMBER(peak), VIZA_MEMBER(cycle), VIZA_MEMBER(type))
VIZA_NODE_RECORD(AddNode)
VIZA_NODE_RECORD(SubNode)
VIZA_NODE_RECORD(MultiNode)
VIZA_NODE_RECORD(DivNode)
VIZA_NODE_RECORD(DifferenceNode)
VIZA_NODE_RECORD(IfNode)
VIZA_NODE_RECORD(CompNode, VIZA_MEMBER(type))
VIZA_NODE_RECORD(AndNode)
VIZA_NODE_RECORD(OrNode)
VIZA_NODE_RECORD(NotNode)
VIZA_NODE_RECORD(PassNode)

#undef VIZA_MEMBER
#undef VIZA_NODE_RECORD

namespace {

// One shared pointer's wrapper: "id", and "data" at the object's first occurrence. The number
// names an object of T in this document; 0 is an empty pointer.
template <class T, class Stored>
struct SharedPointer
{
    std::shared_ptr<T>& pointer;
    std::map<std::uint32_t, std::shared_ptr<Stored>>& objects;

    template <class Archive>
    void load(Archive& ar)
    {
        std::uint32_t id = 0;
        ar(cereal::make_nvp("id", id));
        if (id & firstOccurrence) {
            auto object = std::make_shared<T>();
            objects[id & ~firstOccurrence] = object;
            ar(cereal::make_nvp("data", *object));
            pointer = std::move(object);
            return;
        }
        if (id == 0) {
            pointer.reset();
            return;
        }
        const auto found = objects.find(id);
        if (found == objects.end())
            throw cereal::Exception("Error while trying to deserialize a smart pointer. Could not find id "
                                    + std::to_string(id));
        if constexpr (std::is_same_v<T, Stored>) {
            pointer = found->second;
        } else {
            pointer = std::dynamic_pointer_cast<T>(found->second);
            if (!pointer)
                throw cereal::Exception("Error while trying to deserialize a smart pointer. Id " + std::to_string(id)
                                        + " names an object of another type");
        }
    }
};

template <class T, class Stored>
SharedPointer<T, Stored> sharedPointer(std::shared_ptr<T>& pointer, std::map<std::uint32_t, std::shared_ptr<Stored>>& objects)
{
    return {pointer, objects};
}

struct NodeType
{
    const char* name;
    std::type_index type;
    // Reads the "ptr_wrapper" of an entry of this type.
    void (*read)(cereal::JSONInputArchive& ar, std::shared_ptr<Node>& node);
};

template <class T>
void readNode(cereal::JSONInputArchive& ar, std::shared_ptr<Node>& node)
{
    std::shared_ptr<T> typed;
    ar(cereal::make_nvp("ptr_wrapper", sharedPointer(typed, context().nodes)));
    node = std::move(typed);
}

#define VIZA_NODE_TYPE(Type) NodeType{#Type, std::type_index(typeid(Type)), &readNode<Type>}

// The node types in the order the stored format registers them.
const NodeType nodeTypes[] = {
    VIZA_NODE_TYPE(FloatNode),          VIZA_NODE_TYPE(BoolNode),
    VIZA_NODE_TYPE(StringNode),         VIZA_NODE_TYPE(SourceNode),
    VIZA_NODE_TYPE(TimerNode),          VIZA_NODE_TYPE(ResultNode),
    VIZA_NODE_TYPE(FloatResultNode),    VIZA_NODE_TYPE(InvertNode),
    VIZA_NODE_TYPE(InvertEditableNode), VIZA_NODE_TYPE(ScaleNode),
    VIZA_NODE_TYPE(ThresholdNode),      VIZA_NODE_TYPE(FitNode),
    VIZA_NODE_TYPE(RangeNode),          VIZA_NODE_TYPE(NoiseRemovalNode),
    VIZA_NODE_TYPE(SmoothingNode),      VIZA_NODE_TYPE(SmoothingDiffNode),
    VIZA_NODE_TYPE(WeightNode),         VIZA_NODE_TYPE(DirectionalWeightNode),
    VIZA_NODE_TYPE(CurveNode),          VIZA_NODE_TYPE(EasingCurveNode),
    VIZA_NODE_TYPE(CustomNode),         VIZA_NODE_TYPE(WaveNode),
    VIZA_NODE_TYPE(AddNode),            VIZA_NODE_TYPE(SubNode),
    VIZA_NODE_TYPE(MultiNode),          VIZA_NODE_TYPE(DivNode),
    VIZA_NODE_TYPE(DifferenceNode),     VIZA_NODE_TYPE(IfNode),
    VIZA_NODE_TYPE(CompNode),           VIZA_NODE_TYPE(AndNode),
    VIZA_NODE_TYPE(OrNode),             VIZA_NODE_TYPE(NotNode),
    VIZA_NODE_TYPE(PassNode),
};

#undef VIZA_NODE_TYPE

// One element of a graph's "nodes": "polymorphic_id", then by its bits an empty element, a
// plain Node, or a registered type given by name (first entry of the type) or by number.
struct NodeEntry
{
    std::shared_ptr<Node>& node;

    template <class Archive>
    void load(Archive& ar)
    {
        std::uint32_t typeId = 0;
        ar(cereal::make_nvp("polymorphic_id", typeId));
        ReadContext& read = context();
        if (typeId & plainBase) {
            ar(cereal::make_nvp("ptr_wrapper", sharedPointer(node, read.nodes)));
            return;
        }
        if (typeId == 0) {
            node.reset();
            return;
        }
        std::string name;
        if (typeId & firstOccurrence) {
            ar(cereal::make_nvp("polymorphic_name", name));
            read.typeNames.insert({typeId & ~firstOccurrence, name});
        } else {
            const auto found = read.typeNames.find(typeId);
            if (found == read.typeNames.end())
                throw cereal::Exception("Error while trying to deserialize a polymorphic pointer. Could not find type id "
                                        + std::to_string(typeId));
            name = found->second;
        }
        for (const NodeType& type : nodeTypes) {
            if (name == type.name) {
                type.read(ar, node);
                return;
            }
        }
        throw cereal::Exception("Trying to load an unregistered polymorphic type (" + name + ")");
    }
};

struct NodeList
{
    std::vector<std::shared_ptr<Node>>& nodes;

    template <class Archive>
    void load(Archive& ar)
    {
        cereal::size_type size = 0;
        ar(cereal::make_size_tag(size));
        nodes.assign(size, nullptr);
        for (std::shared_ptr<Node>& node : nodes)
            ar(NodeEntry{node});
    }
};

// A graph list element is itself an object holding the wrapper.
struct GraphElement
{
    std::shared_ptr<AnimationGraph>& graph;

    template <class Archive>
    void load(Archive& ar)
    {
        ar(cereal::make_nvp("ptr_wrapper", sharedPointer(graph, context().graphs)));
    }
};

struct GraphElements
{
    std::vector<std::shared_ptr<AnimationGraph>>& graphs;

    template <class Archive>
    void load(Archive& ar)
    {
        cereal::size_type size = 0;
        ar(cereal::make_size_tag(size));
        graphs.assign(size, nullptr);
        for (std::shared_ptr<AnimationGraph>& graph : graphs)
            ar(GraphElement{graph});
    }
};

struct SettingsRoot
{
    std::shared_ptr<AnimationSettings>& settings;

    template <class Archive>
    void load(Archive& ar)
    {
        ar(cereal::make_nvp("ptr_wrapper", sharedPointer(settings, context().settings)));
    }
};

} // namespace

template <class Archive>
void serialize(Archive& ar, AnimationGraph& graph, std::uint32_t)
{
    ar(cereal::make_nvp("nodes", NodeList{graph.nodes}));
}

template <class Archive>
void serialize(Archive& ar, AnimationSettings& settings, std::uint32_t)
{
    ar(cereal::make_nvp("graphs", GraphElements{settings.graphs}));
}

std::string nodeTypeName(const Node* node)
{
    if (!node)
        return {};
    const std::type_index type(typeid(*node));
    for (const NodeType& known : nodeTypes) {
        if (known.type == type)
            return known.name;
    }
    return "Node";
}

std::shared_ptr<AnimationSettings> loadAnimationSettings(const QByteArray& text)
{
    ReadContext read;
    struct Scope
    {
        ReadContext* previous;
        ~Scope() { currentContext = previous; }
    } scope{currentContext};
    currentContext = &read;

    std::istringstream stream(text.toStdString());
    auto settings = std::make_shared<AnimationSettings>();
    cereal::JSONInputArchive archive(stream);
    archive(SettingsRoot{settings});
    return settings;
}

} // namespace Vexalo::Orvena::Framework
