#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

namespace Vexalo::Orvena::Framework {

// The node graphs in which live settings of major versions 1 and 2 mapped tracking attributes
// to model parameters. These records are read from old documents only, to be turned into
// connections; nothing writes or evaluates them.

// Input i of a node takes output portIndex of the node whose id is nodeId; -1: unconnected.
struct OutputPort
{
    std::int32_t nodeId = -1;
    std::int32_t portIndex = 0;
};

struct GraphPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One point of a curve node; type holds the curve-point interpolation kinds.
struct CurveItem
{
    GraphPoint point;
    std::int32_t type = 0;
    std::optional<GraphPoint> previousControl;
    std::optional<GraphPoint> nextControl;
};

struct Node
{
    Node() : Node(0) {}
    explicit Node(std::size_t inputCount);
    virtual ~Node() = default;

    std::int32_t id = 0;
    // One element per input of the node.
    std::vector<OutputPort> connections;
};

struct FloatNode : Node
{
    FloatNode() : Node(0) {}
    float value = 0.0f;
};

struct BoolNode : Node
{
    BoolNode() : Node(0) {}
    bool value = false;
};

struct StringNode : Node
{
    StringNode() : Node(0) {}
    std::string value;
};

// key: a tracking attribute name, or "Auto" for a generated wave.
struct SourceNode : Node
{
    SourceNode() : Node(0) {}
    std::string key;
};

struct TimerNode : Node
{
    TimerNode() : Node(0) {}
};

// key: the id of the driven control.
struct ResultNode : Node
{
    ResultNode() : Node(1) {}
    std::string key;
};

struct FloatResultNode : Node
{
    FloatResultNode() : Node(1) {}
    float value = 0.0f;
};

struct InvertNode : Node
{
    InvertNode() : Node(1) {}
};

// invert: non-zero means inverted.
struct InvertEditableNode : Node
{
    InvertEditableNode() : Node(1) {}
    float invert = 0.0f;
};

struct ScaleNode : Node
{
    ScaleNode() : Node(1) {}
    float scale = 1.0f;
};

struct ThresholdNode : Node
{
    ThresholdNode() : Node(1) {}
    float upperThreshold = 0.0f;
    float lowerThreshold = 0.0f;
    float upperValue = 0.0f;
    float lowerValue = 0.0f;
};

struct FitNode : Node
{
    FitNode() : Node(1) {}
    float upper = 0.0f;
    float lower = 0.0f;
    float base = 0.0f;
};

struct RangeNode : Node
{
    RangeNode() : Node(1) {}
    float upperFrom = 0.0f;
    float lowerFrom = 0.0f;
    float upperTo = 0.0f;
    float lowerTo = 0.0f;
};

struct NoiseRemovalNode : Node
{
    NoiseRemovalNode() : Node(1) {}
    float tolerance = 5.0f;
};

struct SmoothingNode : Node
{
    SmoothingNode() : Node(1) {}
    std::int32_t max = 5;
};

struct SmoothingDiffNode : Node
{
    SmoothingDiffNode() : Node(2) {}
    float max = 5.0f;
};

struct WeightNode : Node
{
    WeightNode() : Node(1) {}
    float weight = 1.0f;
    bool forceZero = false;
};

struct DirectionalWeightNode : Node
{
    DirectionalWeightNode() : Node(1) {}
    float increaseWeight = 1.0f;
    float decreaseWeight = 1.0f;
};

struct CurveNode : Node
{
    // The identity line: (0, 0) linear with next control (0.3, 0), then (1, 1) with previous
    // control (0.7, 1).
    CurveNode();
    std::vector<CurveItem> items;
    float min = 0.0f;
    float max = 1.0f;
};

struct EasingCurveNode : Node
{
    EasingCurveNode() : Node(1) {}
    float min = 0.0f;
    float max = 1.0f;
};

struct CustomNode : Node
{
    CustomNode() : Node(1) {}
};

struct WaveNode : Node
{
    WaveNode() : Node(1) {}
    float offset = 0.0f;
    float peak = 1.0f;
    std::chrono::milliseconds cycle{1000};
    std::int32_t type = 1; // 0: saw-tooth; otherwise a sine
};

struct AddNode : Node
{
    AddNode() : Node(2) {}
};

struct SubNode : Node
{
    SubNode() : Node(2) {}
};

struct MultiNode : Node
{
    MultiNode() : Node(2) {}
};

struct DivNode : Node
{
    DivNode() : Node(2) {}
};

struct DifferenceNode : Node
{
    DifferenceNode() : Node(2) {}
};

struct IfNode : Node
{
    IfNode() : Node(3) {}
};

struct CompNode : Node
{
    CompNode() : Node(2) {}
    std::int32_t type = 4;
};

struct AndNode : Node
{
    AndNode() : Node(2) {}
};

struct OrNode : Node
{
    OrNode() : Node(2) {}
};

struct NotNode : Node
{
    NotNode() : Node(1) {}
};

struct PassNode : Node
{
    PassNode() : Node(1) {}
};

struct AnimationGraph
{
    // Each element a node of one of the types above, a plain Node, or empty.
    std::vector<std::shared_ptr<Node>> nodes;
};

struct AnimationSettings
{
    std::vector<std::shared_ptr<AnimationGraph>> graphs;
};

// The stored name of a node's type ("SourceNode", ...); "Node" for a plain node, empty for none.
std::string nodeTypeName(const Node* node);

// Reads the node graphs stored as the value of the first member of a JSON object (an old
// document's "animation" wrapped as {"data": ...}). Throws cereal::Exception (a
// std::runtime_error) for text that is not such a document; nothing partial is returned.
std::shared_ptr<AnimationSettings> loadAnimationSettings(const QByteArray& text);

} // namespace Vexalo::Orvena::Framework
