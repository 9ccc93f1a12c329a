// The physics rig read from .physics3.json text and simulated over a writer-made model: the
// table layout, a swinging two-particle strand against values worked out by hand, the input
// mapping, output weights, clamping and interpolation between fixed steps, rest positions,
// force settings, and files and models that lie or lack what the rig names.
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "sdk/framework/Physics/MorvexPhysics.h"
#include "sdk/framework/Physics/MorvexPhysicsFunctions.h"

namespace FrameworkTest {
namespace {

// ---- .physics3.json text ---------------------------------------------------------------

struct InputText {
    std::string id;   // "" leaves out "Source"
    std::string type; // "" leaves out "Type"
    float weight = 100.0f;
    bool reflect = false;
};

struct OutputText {
    std::string id;
    std::string type;
    int vertexIndex = 1;
    float scale = 1.0f;
    float weight = 100.0f;
    bool reflect = false;
};

struct VertexText {
    float mobility = 1.0f;
    float delay = 1.0f;
    float acceleration = 1.0f;
    float radius = 10.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct StrandText {
    std::vector<InputText> inputs;
    std::vector<OutputText> outputs;
    std::vector<VertexText> vertices;
    float positionMinimum = -10.0f, positionMaximum = 10.0f, positionDefault = 0.0f;
    float angleMinimum = -90.0f, angleMaximum = 90.0f, angleDefault = 0.0f;
};

struct RigText {
    std::vector<StrandText> strands;
    std::string fps = "30"; // "" leaves out "Fps"
    // Declared counts; none declares what the lists really hold.
    std::optional<int> settingCount, inputCount, outputCount, vertexCount;
    float gravityX = 0.0f, gravityY = -1.0f, windX = 0.0f, windY = 0.0f;
};

// The parser ends a number only at a comma or a line break, as files written by the
// authoring tools have them.
std::string number(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f\n", static_cast<double>(value));
    return text;
}

std::string integer(int value)
{
    return std::to_string(value) + "\n";
}

std::string vector(float x, float y)
{
    return "{\"X\": " + number(x) + ", \"Y\": " + number(y) + "}";
}

std::string range(float minimum, float maximum, float defaultValue)
{
    return "{\"Minimum\": " + number(minimum) + ", \"Maximum\": " + number(maximum) +
           ", \"Default\": " + number(defaultValue) + "}";
}

template <typename T, typename F>
std::string list(const std::vector<T>& items, F each)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + each(items[i]);
    return text + "]";
}

std::string typeAndReflect(const std::string& type, bool reflect)
{
    std::string text = std::string("\"Reflect\": ") + (reflect ? "true" : "false");
    if (!type.empty())
        text += ", \"Type\": \"" + type + "\"";
    return text;
}

std::string json(const RigText& rig)
{
    int inputs = 0, outputs = 0, vertices = 0;
    for (const StrandText& strand : rig.strands) {
        inputs += static_cast<int>(strand.inputs.size());
        outputs += static_cast<int>(strand.outputs.size());
        vertices += static_cast<int>(strand.vertices.size());
    }
    auto declared = [](std::optional<int> given, int real) { return integer(given.value_or(real)); };
    std::string text = "{\"Version\": 3, \"Meta\": {";
    text += "\"PhysicsSettingCount\": " + declared(rig.settingCount, static_cast<int>(rig.strands.size()));
    text += ", \"TotalInputCount\": " + declared(rig.inputCount, inputs);
    text += ", \"TotalOutputCount\": " + declared(rig.outputCount, outputs);
    text += ", \"VertexCount\": " + declared(rig.vertexCount, vertices);
    if (!rig.fps.empty())
        text += ", \"Fps\": " + rig.fps + "\n";
    text += ", \"EffectiveForces\": {\"Gravity\": " + vector(rig.gravityX, rig.gravityY) +
            ", \"Wind\": " + vector(rig.windX, rig.windY) + "}}";
    text += ", \"PhysicsSettings\": " + list(rig.strands, [](const StrandText& strand) {
        std::string s = "{\"Id\": \"Strand\", \"Input\": " + list(strand.inputs, [](const InputText& in) {
            std::string e = "{";
            if (!in.id.empty())
                e += "\"Source\": {\"Target\": \"Parameter\", \"Id\": \"" + in.id + "\"}, ";
            return e + "\"Weight\": " + number(in.weight) + ", " + typeAndReflect(in.type, in.reflect) + "}";
        });
        s += ", \"Output\": " + list(strand.outputs, [](const OutputText& out) {
            std::string e = "{";
            if (!out.id.empty())
                e += "\"Destination\": {\"Target\": \"Parameter\", \"Id\": \"" + out.id + "\"}, ";
            return e + "\"VertexIndex\": " + integer(out.vertexIndex) + ", \"Scale\": " + number(out.scale) +
                   ", \"Weight\": " + number(out.weight) + ", " + typeAndReflect(out.type, out.reflect) + "}";
        });
        s += ", \"Vertices\": " + list(strand.vertices, [](const VertexText& v) {
            return "{\"Position\": " + vector(v.x, v.y) + ", \"Mobility\": " + number(v.mobility) +
                   ", \"Delay\": " + number(v.delay) + ", \"Acceleration\": " + number(v.acceleration) +
                   ", \"Radius\": " + number(v.radius) + "}";
        });
        s += ", \"Normalization\": {\"Position\": " +
             range(strand.positionMinimum, strand.positionMaximum, strand.positionDefault) +
             ", \"Angle\": " + range(strand.angleMinimum, strand.angleMaximum, strand.angleDefault) + "}}";
        return s;
    });
    return text + "}";
}

// A strand hanging from ParamIn's sideways translation (ParamIn at -10 puts its root at x = 10)
// and turned by ParamAngle (at 30 the gravity points along -x), whose swing ParamOut shows.
StrandText swingingStrand()
{
    StrandText strand;
    strand.inputs = {{.id = "ParamIn", .type = "X"}, {.id = "ParamAngle", .type = "Angle"}};
    strand.outputs = {{.id = "ParamOut", .type = "Angle"}};
    strand.vertices = {{}, {}};
    return strand;
}

// ---- the model -------------------------------------------------------------------------

constexpr std::int32_t kIn = 0, kAngle = 1, kOut = 2, kOut2 = 3, kPos = 4;

moc3::Model physicsModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamIn", .minimum = -10.0f, .maximum = 10.0f});
    model.parameters.push_back({.id = "ParamAngle", .minimum = -30.0f, .maximum = 30.0f});
    model.parameters.push_back({.id = "ParamOut", .minimum = -30.0f, .maximum = 30.0f});
    model.parameters.push_back({.id = "ParamOut2", .minimum = -1.0f, .maximum = 1.0f});
    model.parameters.push_back({.id = "ParamPos", .minimum = 0.5f, .maximum = 2.0f, .defaultValue = 1.0f});
    model.parts.push_back({.id = "PartRoot"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMesh", "PartRoot", 0.5f));
    return model;
}

class MorvexPhysicsTest : public ModelFixture
{
protected:
    void TearDown() override
    {
        for (MorvexPhysics* physics : created)
            MorvexPhysics::Delete(physics);
        created.clear();
        ModelFixture::TearDown();
    }

    MorvexPhysics* create(const std::string& text)
    {
        MorvexPhysics* physics = MorvexPhysics::Create(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                       static_cast<std::uint32_t>(text.size()));
        if (physics)
            created.push_back(physics);
        return physics;
    }

    MorvexPhysics* create(const RigText& rig)
    {
        MorvexPhysics* physics = create(json(rig));
        EXPECT_NE(physics, nullptr) << joinedLog();
        return physics;
    }

    static const MorvexPhysicsParticle& particle(const MorvexPhysics* physics, int index)
    {
        return physics->GetRig()->particles[index];
    }

    std::vector<MorvexPhysics*> created;
};

constexpr float kThirtieth = 1.0f / 30.0f;

// ---- loading ---------------------------------------------------------------------------

TEST_F(MorvexPhysicsTest, StrandsShareTheTablesAndHangAlongPlusYWhateverTheFileSays)
{
    RigText rig;
    rig.fps = "";
    rig.gravityX = 0.25f;
    rig.windY = 2.0f;
    StrandText first = swingingStrand();
    first.vertices = {{.radius = 5.0f, .x = 7.0f, .y = 7.0f}, {.radius = 10.0f, .x = 3.0f}, {.radius = 20.0f}};
    StrandText second;
    second.inputs = {{.id = "ParamIn", .type = "Y", .weight = 40.0f, .reflect = true}};
    second.outputs = {{.id = "ParamPos", .type = "X", .vertexIndex = 1}, {.id = "ParamOut2", .type = "Wobble"}};
    second.vertices = {{}, {.radius = 4.0f}};
    rig.strands = {first, second};
    const MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    const MorvexPhysicsRigTables& tables = *physics->GetRig();

    EXPECT_TRUE(physics->IsLoaded());
    EXPECT_EQ(tables.fps, 0.0f) << "a missing Fps reads as 0";
    EXPECT_EQ(tables.gravity, MorvexVec2(0.25f, -1.0f));
    EXPECT_EQ(tables.wind, MorvexVec2(0.0f, 2.0f));
    ASSERT_EQ(tables.subRigCount, 2);
    ASSERT_EQ(tables.inputs.Count(), 3);
    ASSERT_EQ(tables.outputs.Count(), 3);
    ASSERT_EQ(tables.particles.Count(), 5);

    const MorvexPhysicsSubRig& s1 = tables.settings[1];
    EXPECT_EQ(s1.baseInputIndex, 2);
    EXPECT_EQ(s1.baseOutputIndex, 1);
    EXPECT_EQ(s1.baseParticleIndex, 3);
    EXPECT_EQ(s1.inputCount, 1);
    EXPECT_EQ(s1.outputCount, 2);
    EXPECT_EQ(s1.particleCount, 2);
    EXPECT_FLOAT_EQ(tables.settings[0].normalizationAngle.maximum, 90.0f);

    const MorvexPhysicsInput& y = tables.inputs[2];
    EXPECT_EQ(y.sourceId, id("ParamIn"));
    EXPECT_EQ(y.sourceParameterIndex, -1);
    EXPECT_EQ(y.type, MorvexPhysicsSource_Y);
    EXPECT_EQ(y.reflect, 1);
    EXPECT_FLOAT_EQ(y.weight, 40.0f);
    EXPECT_EQ(y.getNormalizedParameterValue, &MorvexPhysicsFunctions::AddInputTranslationY);

    const MorvexPhysicsOutput& x = tables.outputs[1];
    EXPECT_EQ(x.getValue, &MorvexPhysicsFunctions::OutputValueX);
    EXPECT_EQ(x.translationScale, MorvexVec2(0.0f, 0.0f)) << "no key sets the translation scale";
    const MorvexPhysicsOutput& unknown = tables.outputs[2];
    EXPECT_EQ(unknown.getValue, nullptr);
    EXPECT_EQ(unknown.getScale, nullptr);

    // Radii 10 and 20 below the first vertex, whose own radius is not used.
    EXPECT_EQ(particle(physics, 0).initialPosition, MorvexVec2(0.0f, 0.0f));
    EXPECT_EQ(particle(physics, 1).initialPosition, MorvexVec2(0.0f, 10.0f));
    EXPECT_EQ(particle(physics, 2).initialPosition, MorvexVec2(0.0f, 30.0f));
    EXPECT_EQ(particle(physics, 2).position, MorvexVec2(0.0f, 30.0f));
    EXPECT_EQ(particle(physics, 1).lastGravity, MorvexVec2(0.0f, 1.0f));
    EXPECT_EQ(particle(physics, 4).position, MorvexVec2(0.0f, 4.0f)) << "each strand hangs from its own root";
}

// Authoring tools' Meta totals can disagree with their lists: the tables are sized from the
// lists, a warning names the total, and the rig simulates exactly as with the right totals.
TEST_F(MorvexPhysicsTest, CountsThatDisagreeWithTheListsAreWarnedOfAndTheListsRead)
{
    struct Row {
        const char* name;
        RigText rig;
        const char* logged;
    };
    RigText base;
    base.strands = {swingingStrand(), swingingStrand()};
    auto with = [&](auto change) {
        RigText rig = base;
        change(rig);
        return rig;
    };
    const Row rows[] = {
        {"more settings declared", with([](RigText& r) { r.settingCount = 3; }), "PhysicsSettingCount"},
        {"fewer settings declared", with([](RigText& r) { r.settingCount = 1; }), "PhysicsSettingCount"},
        {"fewer inputs declared", with([](RigText& r) { r.inputCount = 3; }), "TotalInputCount"},
        {"negative inputs declared", with([](RigText& r) { r.inputCount = -5; }), "TotalInputCount"},
        {"more outputs declared", with([](RigText& r) { r.outputCount = 9; }), "TotalOutputCount"},
        {"fewer vertices declared", with([](RigText& r) { r.vertexCount = 1; }), "VertexCount"},
    };
    MorvexModel* reference = load(physicsModel());
    ASSERT_NE(reference, nullptr);
    MorvexPhysics* right = create(base);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(joinedLog().empty()) << joinedLog();
    reference->SetParameterValue(kIn, 10.0f);
    for (int step = 0; step < 5; ++step)
        right->Simulate(*reference, kThirtieth);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logLines().clear();
        MorvexPhysics* physics = create(row.rig);
        ASSERT_NE(physics, nullptr);
        EXPECT_NE(joinedLog().find(std::string("[MVX][W][MorvexPhysics] The file's ") + row.logged),
                  std::string::npos)
            << joinedLog();
        const MorvexPhysicsRigTables& tables = *physics->GetRig();
        EXPECT_EQ(tables.subRigCount, 2);
        EXPECT_EQ(tables.inputs.Count(), 4);
        EXPECT_EQ(tables.outputs.Count(), 2);
        EXPECT_EQ(tables.particles.Count(), 4);
        MorvexModel* model = load(physicsModel());
        ASSERT_NE(model, nullptr);
        model->SetParameterValue(kIn, 10.0f);
        for (int step = 0; step < 5; ++step)
            physics->Simulate(*model, kThirtieth);
        EXPECT_EQ(model->GetParameterValue(kOut), reference->GetParameterValue(kOut));
    }

    // A setting whose vertices are missing holds none, whatever the total says.
    logLines().clear();
    RigText missing = with([](RigText& r) {
        r.strands[1].vertices.clear();
        r.vertexCount = 4;
    });
    MorvexPhysics* physics = create(missing);
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetRig()->particles.Count(), 2);
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    physics->Simulate(*model, kThirtieth);
    EXPECT_NE(joinedLog().find("VertexCount"), std::string::npos);
}

// One allocation failing alone, at every point of a load: the file is refused or the rig is
// whole, and the simulation stays within its tables either way.
TEST_F(MorvexPhysicsTest, ASingleFailedAllocationAnywhereInALoadLeavesNoBrokenRig)
{
    // More strands than a list's first capacity, so the per-strand lists grow on the way.
    RigText rig;
    rig.strands.assign(24, swingingStrand());
    const std::string text = json(rig);
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    for (long failing = 0;; ++failing) {
        allocator.attempts = 0;
        allocator.failOnly = failing;
        MorvexPhysics* physics = MorvexPhysics::Create(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                       static_cast<std::uint32_t>(text.size()));
        const bool failed = allocator.attempts > failing;
        allocator.failOnly = -1;
        if (physics) {
            model->SetParameterValue(kIn, -10.0f);
            for (int frame = 0; frame < 3; ++frame)
                physics->Simulate(*model, 0.1f);
            MorvexPhysics::Delete(physics);
        }
        if (!failed) {
            EXPECT_NE(physics, nullptr) << "nothing failed, yet the file was refused";
            break;
        }
    }
}

TEST_F(MorvexPhysicsTest, DocumentsThatAreNotJsonAreRefused)
{
    logLines().clear();
    EXPECT_EQ(create(std::string("{\"Meta\": ")), nullptr);
    EXPECT_NE(joinedLog().find("[MVX][E][MorvexJsonHolder] Invalid Json document.\n"), std::string::npos);
    EXPECT_EQ(MorvexPhysics::Create(nullptr, 0), nullptr);
}

// ---- the input mapping -----------------------------------------------------------------

TEST_F(MorvexPhysicsTest, InputsMapTheParameterRangeOntoTheNormalisationRangeNegatedUnlessReflected)
{
    struct Row {
        float value, minimum, maximum, nMin, nMax, nDefault;
        bool reflect;
        float expected;
    };
    const Row rows[] = {
        {0.0f, -10.0f, 10.0f, -90.0f, 90.0f, 5.0f, false, -5.0f},   // middle: the default
        {10.0f, -10.0f, 10.0f, -90.0f, 90.0f, 0.0f, false, -90.0f}, // maximum: the larger bound
        {10.0f, -10.0f, 10.0f, -90.0f, 90.0f, 0.0f, true, 90.0f},
        {-10.0f, -10.0f, 10.0f, -90.0f, 90.0f, 0.0f, true, -90.0f},
        {25.0f, -10.0f, 10.0f, 90.0f, -90.0f, 0.0f, true, 90.0f}, // clamped; bounds in either order
        {5.0f, 10.0f, -10.0f, -90.0f, 90.0f, 0.0f, true, 45.0f},  // parameter range reversed
        {2.0f, 0.0f, 4.0f, 0.0f, 10.0f, 2.0f, true, 2.0f},        // the middle of [0, 4]
        {3.0f, 0.0f, 4.0f, 0.0f, 10.0f, 2.0f, true, 6.0f},        // halfway up: 2 + (10 - 2) / 2
        {1.0f, 0.0f, 4.0f, 0.0f, 10.0f, 2.0f, true, 1.0f},        // halfway down: 2 + (0 - 2) / 2
        {3.0f, 3.0f, 3.0f, -1.0f, 1.0f, 0.5f, true, 0.5f},        // an empty range gives the default
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(MorvexPhysicsFunctions::MapToNormalizedRange(row.value, row.minimum, row.maximum, 123.0f,
                                                                    row.nMin, row.nMax, row.nDefault, row.reflect),
                        row.expected)
            << row.value << " in [" << row.minimum << ", " << row.maximum << "]";
    }

    // The weight multiplies the mapped value into the running totals.
    MorvexVec2 translation(1.0f, 1.0f);
    float angle = 1.0f;
    const MorvexPhysicsNormalizationRange position{-10.0f, 10.0f, 0.0f};
    const MorvexPhysicsNormalizationRange angles{-90.0f, 90.0f, 0.0f};
    MorvexPhysicsFunctions::AddInputTranslationY(translation, angle, 10.0f, -10.0f, 10.0f, 0.0f, position, angles,
                                                 true, 0.5f);
    MorvexPhysicsFunctions::AddInputAngle(translation, angle, 10.0f, -10.0f, 10.0f, 0.0f, position, angles, false,
                                          0.5f);
    EXPECT_EQ(translation, MorvexVec2(1.0f, 6.0f));
    EXPECT_FLOAT_EQ(angle, 1.0f - 45.0f);
}

// ---- stepping --------------------------------------------------------------------------

// The root jumps from (0, 0) to (10, 0) on the first step; with delay 1 at 30 steps per
// second, mobility 1, acceleration 1 and radius 10 the first step works out as
//   p1 = (0, 10) + velocity 0 + force (0, 1)         = (0, 11)
//   p1 = root + 10 * unit((0, 11) - (10, 0))         = (10 - 100/sqrt 221, 110/sqrt 221)
//   velocity = p1 - (0, 10)                          = (3.273272, -2.600599)
// and the rows below continue it; the output is the segment's angle against +y.
TEST_F(MorvexPhysicsTest, AStepInputSwingsATwoParticleStrandAndTheOutputShowsTheStepBefore)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    StrandText strand = swingingStrand();
    strand.inputs.pop_back();
    rig.strands = {strand};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kIn, -10.0f);

    struct Row {
        float x, y, velocityX, velocityY, output;
    };
    const Row rows[] = {
        {3.273272f, 7.399401f, 3.273272f, -2.600599f, 0.737815f},
        {4.883205f, 8.591764f, 1.609933f, 1.192363f, 0.537138f},
        {6.907528f, 9.509817f, 2.024323f, 0.918053f, 0.314401f},
        {9.069368f, 9.956602f, 2.161840f, 0.446785f, 0.093198f},
        {11.073448f, 9.942219f, 2.004080f, -0.014384f, -0.107552f},
        {12.710781f, 9.625573f, 1.637333f, -0.316645f, -0.274513f},
    };
    float shown = 0.0f; // the output of the step before the newest
    for (const Row& row : rows) {
        physics->Simulate(*model, kThirtieth);
        const MorvexPhysicsParticle& p = particle(physics, 1);
        EXPECT_EQ(particle(physics, 0).position, MorvexVec2(10.0f, 0.0f));
        EXPECT_NEAR(p.position.x, row.x, 1e-4f);
        EXPECT_NEAR(p.position.y, row.y, 1e-4f);
        EXPECT_NEAR(p.velocity.x, row.velocityX, 1e-4f);
        EXPECT_NEAR(p.velocity.y, row.velocityY, 1e-4f);
        EXPECT_NEAR(model->GetParameterValue(kOut), shown, 1e-4f);
        EXPECT_EQ(physics->GetTimeRemainder(), 0.0f);
        shown = row.output;
    }

    // Mobility scales the velocity a step leaves, not the step's own move.
    MorvexModel* slowModel = load(physicsModel());
    ASSERT_NE(slowModel, nullptr);
    strand.vertices[1].mobility = 0.5f;
    rig.strands = {strand};
    MorvexPhysics* slow = create(rig);
    ASSERT_NE(slow, nullptr);
    slowModel->SetParameterValue(kIn, -10.0f);
    slow->Simulate(*slowModel, kThirtieth);
    EXPECT_NEAR(particle(slow, 1).position.x, rows[0].x, 1e-4f);
    EXPECT_NEAR(particle(slow, 1).position.y, rows[0].y, 1e-4f);
    EXPECT_NEAR(particle(slow, 1).velocity.x, 0.5f * rows[0].velocityX, 1e-4f);
    EXPECT_NEAR(particle(slow, 1).velocity.y, 0.5f * rows[0].velocityY, 1e-4f);
}

// The translation is turned by the negated input angle with the new y formed from the already
// turned x: (10, 0) turned by 90 degrees lands near (0, 0), not at (0, 10). Files are tuned
// against this, so it stays.
TEST_F(MorvexPhysicsTest, TheRootTranslationIsTurnedWithTheAlreadyTurnedX)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    rig.strands = {swingingStrand()};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kIn, -10.0f);
    model->SetParameterValue(kAngle, 30.0f); // angle -90

    physics->Simulate(*model, kThirtieth);
    EXPECT_NEAR(particle(physics, 0).position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(particle(physics, 0).position.y, 0.0f, 1e-5f);
    // Gravity along -x: the particle falls from (0, 10) towards -x.
    EXPECT_LT(particle(physics, 1).position.x, 0.0f);
    EXPECT_NEAR(particle(physics, 1).lastGravity.x, -1.0f, 1e-6f);
}

// ---- outputs and interpolation ----------------------------------------------------------

// At 10 steps per second and calls of 0.05 s every second call runs a step and blends with
// weight 0 (the step before the newest), the calls between blend the last two halfway. The
// same strand at fps 0 and calls of 0.1 s steps once per call and shows the step before.
TEST_F(MorvexPhysicsTest, OutputsAreInterpolatedBetweenTheLastTwoFixedSteps)
{
    MorvexModel* halves = load(physicsModel());
    MorvexModel* whole = load(physicsModel());
    ASSERT_TRUE(halves && whole);
    RigText rig;
    rig.strands = {swingingStrand()};
    rig.fps = "10";
    MorvexPhysics* fixed = create(rig);
    rig.fps = "0";
    MorvexPhysics* free = create(rig);
    ASSERT_TRUE(fixed && free);
    halves->SetParameterValue(kIn, -10.0f);
    whole->SetParameterValue(kIn, -10.0f);

    std::vector<float> shown; // shown[k]: the output of step k, step 0 being the rest
    for (int k = 0; k < 6; ++k) {
        free->Simulate(*whole, 0.1f);
        shown.push_back(whole->GetParameterValue(kOut));
    }
    EXPECT_EQ(shown[0], 0.0f);
    EXPECT_NE(shown[1], 0.0f);
    fixed->Simulate(*halves, 0.05f); // no step yet: the rest, twice
    EXPECT_EQ(halves->GetParameterValue(kOut), 0.0f);
    for (int k = 1; k < 5; ++k) {
        fixed->Simulate(*halves, 0.05f); // step k
        EXPECT_NEAR(halves->GetParameterValue(kOut), shown[k - 1], 1e-5f) << k;
        EXPECT_EQ(fixed->GetTimeRemainder(), 0.0f);
        fixed->Simulate(*halves, 0.05f);
        EXPECT_NEAR(halves->GetParameterValue(kOut), 0.5f * shown[k - 1] + 0.5f * shown[k], 1e-5f) << k;
        EXPECT_FLOAT_EQ(fixed->GetTimeRemainder(), 0.05f);
    }
}

TEST_F(MorvexPhysicsTest, OutputsAreScaledClampedAndWeightedIntoTheirParameters)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    rig.fps = "0";
    StrandText strand = swingingStrand();
    strand.inputs.pop_back();
    strand.outputs = {
        {.id = "ParamOut", .type = "Angle", .scale = 1000.0f},          // clamped to 30
        {.id = "ParamOut2", .type = "Angle", .vertexIndex = 0, .weight = 50.0f}, // no segment: 0
        {.id = "ParamPos", .type = "X"},                                // scale (0, 0): 0, clamped to 0.5
        {.id = "ParamAngle", .type = "Angle", .vertexIndex = 2, .reflect = true}, // past the strand: 0
    };
    rig.strands = {strand};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kIn, -10.0f);
    model->SetParameterValue(kOut2, 1.0f);
    model->SetParameterValue(kAngle, 10.0f);

    physics->Simulate(*model, 0.1f); // shows the rest: every output 0
    EXPECT_FLOAT_EQ(model->GetParameterValue(kOut), 0.0f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kOut2), 0.5f) << "weight 50 goes halfway to 0";
    EXPECT_FLOAT_EQ(model->GetParameterValue(kPos), 0.5f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kAngle), 0.0f);

    physics->Simulate(*model, 0.1f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kOut), 30.0f) << "a positive swing, scaled far past the range";
    EXPECT_FLOAT_EQ(model->GetParameterValue(kOut2), 0.25f);
    EXPECT_FLOAT_EQ(model->GetParameterValue(kPos), 0.5f);
}

// ---- rest --------------------------------------------------------------------------------

TEST_F(MorvexPhysicsTest, StabilizePutsTheStrandAtRestAndSteppingKeepsItThere)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    rig.strands = {swingingStrand()};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kAngle, 10.0f); // angle -30: gravity (-1/2, sqrt 3 / 2)
    physics->Simulate(*model, 0.01f);        // leaves a remainder that Stabilize keeps
    const float remainder = physics->GetTimeRemainder();

    physics->Stabilize(*model);
    EXPECT_EQ(physics->GetTimeRemainder(), remainder);
    EXPECT_NEAR(particle(physics, 1).position.x, -5.0f, 1e-4f);
    EXPECT_NEAR(particle(physics, 1).position.y, 8.660254f, 1e-4f);
    EXPECT_EQ(particle(physics, 1).velocity, MorvexVec2(0.0f, 0.0f));
    const float rest = 3.14159265f / 6.0f; // the segment 30 degrees off +y
    EXPECT_NEAR(model->GetParameterValue(kOut), rest, 1e-5f);

    for (int k = 0; k < 10; ++k) {
        physics->Simulate(*model, kThirtieth);
        EXPECT_NEAR(particle(physics, 1).position.x, -5.0f, 1e-3f) << k;
        EXPECT_NEAR(particle(physics, 1).position.y, 8.660254f, 1e-3f) << k;
        EXPECT_NEAR(model->GetParameterValue(kOut), rest, 1e-4f) << k;
    }
}

TEST_F(MorvexPhysicsTest, WindLeansTheStrandAndResetStateHangsItAgainWithDefaultForces)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    rig.strands = {swingingStrand()};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetForceSettings().gravity, MorvexVec2(0.0f, -1.0f));

    MorvexPhysics::ForceSettings forces;
    forces.wind = MorvexVec2(1.0f, 0.0f);
    physics->SetForceSettings(forces);
    for (int k = 0; k < 20; ++k)
        physics->Simulate(*model, kThirtieth);
    EXPECT_GT(particle(physics, 1).position.x, 1.0f);
    EXPECT_LT(model->GetParameterValue(kOut), -0.1f) << "leaning towards +x turns the segment clockwise from +y";

    physics->ResetState();
    EXPECT_EQ(physics->GetForceSettings().wind, MorvexVec2(0.0f, 0.0f));
    EXPECT_EQ(particle(physics, 1).position, MorvexVec2(0.0f, 10.0f));
    EXPECT_EQ(particle(physics, 1).velocity, MorvexVec2(0.0f, 0.0f));
}

// ---- time ----------------------------------------------------------------------------------

TEST_F(MorvexPhysicsTest, TimeThatIsNotPositiveOrTooLongRunsNoStep)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    rig.strands = {swingingStrand()};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kIn, -10.0f);

    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        physics->Simulate(*model, seconds);
        EXPECT_EQ(physics->GetTimeRemainder(), 0.0f);
        EXPECT_EQ(particle(physics, 0).position, MorvexVec2(0.0f, 0.0f)) << "no step ran";
    }
    physics->Simulate(*model, 6.0f); // a long pause is dropped, not caught up
    EXPECT_EQ(physics->GetTimeRemainder(), 0.0f);
    EXPECT_EQ(particle(physics, 1).position, MorvexVec2(0.0f, 10.0f));
    physics->Simulate(*model, 0.01f);
    EXPECT_FLOAT_EQ(physics->GetTimeRemainder(), 0.01f);
}

// A huge rate would have one call run billions of steps; it steps at the largest sane rate.
TEST_F(MorvexPhysicsTest, AHugeFpsStepsAtTheLargestRateSoACallStaysBounded)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    const std::string huge(60, '9'); // beyond float: infinite
    for (const std::string& fps : {std::string("100000000000000000000000000000"), huge, std::string("1000")}) {
        RigText rig;
        rig.strands = {swingingStrand()};
        rig.fps = fps;
        MorvexPhysics* physics = create(rig);
        ASSERT_NE(physics, nullptr) << fps;
        model->SetParameterValue(kIn, -10.0f);
        physics->Simulate(*model, 4.9995f); // about 5000 steps of 1 ms
        EXPECT_GE(physics->GetTimeRemainder(), 0.0f) << fps;
        EXPECT_LT(physics->GetTimeRemainder(), 0.001f) << fps;
        EXPECT_EQ(particle(physics, 0).position, MorvexVec2(10.0f, 0.0f)) << fps;
        EXPECT_TRUE(std::isfinite(model->GetParameterValue(kOut))) << fps;
    }
}

// A radius of 0 makes neighbours coincide and an acceleration of 0 without wind leaves no
// force; a unit vector of either would be NaN for good.
TEST_F(MorvexPhysicsTest, CoincidingParticlesAndZeroForcesKeepTheStrandFinite)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    StrandText strand = swingingStrand();
    strand.vertices = {{}, {.radius = 0.0f}, {.acceleration = 0.0f}};
    strand.outputs.push_back({.id = "ParamOut2", .type = "Angle", .vertexIndex = 2});
    rig.strands = {strand};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);
    model->SetParameterValue(kIn, -10.0f);

    physics->Stabilize(*model);
    EXPECT_EQ(particle(physics, 2).position, particle(physics, 1).position) << "no force: no direction";
    for (int k = 0; k < 5; ++k)
        physics->Simulate(*model, kThirtieth);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isfinite(particle(physics, k).position.x)) << k;
        EXPECT_TRUE(std::isfinite(particle(physics, k).position.y)) << k;
    }
    EXPECT_TRUE(std::isfinite(model->GetParameterValue(kOut)));
    EXPECT_TRUE(std::isfinite(model->GetParameterValue(kOut2)));
}

// ---- what the model lacks -------------------------------------------------------------------

// Ids the model lacks get virtual indices beyond the core's arrays; the inputs and outputs
// naming them, and those with no id or no known type, take no part, and a setting without
// particles does not move.
TEST_F(MorvexPhysicsTest, InputsAndOutputsTheModelCannotServeTakeNoPart)
{
    MorvexModel* model = load(physicsModel());
    ASSERT_NE(model, nullptr);
    RigText rig;
    StrandText strand = swingingStrand();
    strand.inputs.push_back({.id = "ParamMissingIn", .type = "Angle"});
    strand.inputs.push_back({.id = "", .type = "Y"});
    strand.inputs.push_back({.id = "ParamAngle", .type = "Spin"});
    strand.inputs.push_back({.id = "ParamAngle", .type = ""});
    strand.outputs.push_back({.id = "ParamMissingOut", .type = "Angle"});
    strand.outputs.push_back({.id = "", .type = "Angle"});
    strand.outputs.push_back({.id = "ParamOut2", .type = "Spin"});
    strand.outputs.push_back({.id = "ParamOut2", .type = "", .vertexIndex = 1});
    strand.outputs.push_back({.id = "ParamPos", .type = "Angle", .vertexIndex = -7});
    StrandText empty; // a setting without particles
    empty.inputs = {{.id = "ParamIn", .type = "X"}};
    empty.outputs = {{.id = "ParamPos", .type = "Angle"}, {.id = "ParamPos", .type = "Angle", .vertexIndex = 0}};
    rig.strands = {strand, empty};
    MorvexPhysics* physics = create(rig);
    ASSERT_NE(physics, nullptr);

    // The same strand without the extras, as the reference.
    RigText plain;
    plain.strands = {swingingStrand()};
    MorvexModel* reference = load(physicsModel());
    MorvexPhysics* expected = create(plain);
    ASSERT_TRUE(reference && expected);

    for (MorvexModel* m : {model, reference}) {
        m->SetParameterValue(kIn, -10.0f);
        m->SetParameterValue(kAngle, 5.0f);
        m->SetParameterValue(kOut2, 0.75f);
    }
    physics->Stabilize(*model);
    expected->Stabilize(*reference);
    for (int k = 0; k < 8; ++k) {
        physics->Simulate(*model, kThirtieth);
        expected->Simulate(*reference, kThirtieth);
    }
    EXPECT_EQ(particle(physics, 1).position, particle(expected, 1).position);
    EXPECT_EQ(model->GetParameterValue(kOut), reference->GetParameterValue(kOut));
    EXPECT_EQ(model->GetParameterValue(kOut2), 0.75f);
    // Outputs without a segment still blend their value 0 in, clamped to ParamPos's minimum.
    EXPECT_EQ(model->GetParameterValue(kPos), 0.5f);

    const std::int32_t missingIn = model->GetParameterIndex(id("ParamMissingIn"));
    const std::int32_t missingOut = model->GetParameterIndex(id("ParamMissingOut"));
    EXPECT_GE(missingIn, model->GetParameterCount());
    EXPECT_GE(missingOut, model->GetParameterCount());
    EXPECT_EQ(model->GetParameterValue(missingOut), 0.0f) << "a virtual parameter is not written";
    EXPECT_EQ(physics->GetRig()->outputs[1].destinationParameterIndex, missingOut);
}

} // namespace
} // namespace FrameworkTest
