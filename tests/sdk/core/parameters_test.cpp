// Parameter values against the keys, weights and mixed values they select: normalisation,
// the key search with its step tolerance, keyform combinations and part opacities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

// A unit quad whose keyforms carry the given opacities and draw orders (one per combination).
moc3::ArtMesh meshWithKeyforms(const std::string& id, moc3::Axes axes, const std::vector<float>& opacities,
                               const std::vector<float>& drawOrders, const std::string& part = "Root")
{
    moc3::ArtMesh mesh = moc3::ArtMesh::quad(id, part, 0.5f);
    mesh.axes = std::move(axes);
    const moc3::ArtMeshKeyform base = mesh.keyforms.front();
    mesh.keyforms.clear();
    for (std::size_t i = 0; i < opacities.size(); ++i) {
        moc3::ArtMeshKeyform keyform = base;
        keyform.opacity = opacities[i];
        keyform.drawOrder = drawOrders[i];
        mesh.keyforms.push_back(keyform);
    }
    return mesh;
}

// One parameter P in [-10, 10] with one decimal place (step 0.1), keys -5, 0, 5 with
// opacities 0.1, 0.5, 0.9 and draw orders 100, 200, 300.
moc3::Model threeKeyModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = -10, .maximum = 10, .defaultValue = 0, .decimalPlaces = 1});
    model.parts.push_back({.id = "Root"});
    model.artMeshes.push_back(meshWithKeyforms("Mesh", {{"P", {-5, 0, 5}}}, {0.1f, 0.5f, 0.9f}, {100, 200, 300}));
    return model;
}

struct KeyCase {
    float value;
    bool enabled;     // false: out of range, the drawable keeps its previous results
    float opacity;    // expected when enabled
    int drawOrder;    // expected when enabled
    float storedValue; // what the caller's array holds after the update
};

TEST(ParameterKeys, ValuesAtBetweenAndOutsideTheKeys)
{
    const KeyCase cases[] = {
        {0.0f, true, 0.5f, 200, 0.0f},      // at a key
        {2.5f, true, 0.7f, 250, 2.5f},     // halfway between two keys
        {-2.5f, true, 0.3f, 150, -2.5f},   // halfway below
        {0.05f, true, 0.5f, 200, 0.05f},    // within the step: snaps to the key
        {4.95f, true, 0.9f, 300, 4.95f},    // within the step below the last key
        {-5.05f, true, 0.1f, 100, -5.05f},  // within the step below the first key
        {5.05f, true, 0.9f, 300, 5.05f},    // within the step above the last key
        {-5.2f, false, 0.0f, 0, -5.2f},     // below the keys by more than the step
        {5.2f, false, 0.0f, 0, 5.2f},       // above the keys
        {25.0f, false, 0.0f, 0, 10.0f},     // clamped to the maximum, still outside the keys
        {-25.0f, false, 0.0f, 0, -10.0f},   // clamped to the minimum
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.value);
        LoadedModel loaded(threeKeyModel());
        loaded.setParameter("P", c.value);
        loaded.update();
        mvxModelHandle model = loaded.model();
        EXPECT_FLOAT_EQ(mvxGetParameterValues(model)[0], c.storedValue);
        EXPECT_EQ((mvxGetDrawableDynamicFlags(model)[0] & 1) != 0, c.enabled);
        if (c.enabled) {
            EXPECT_NEAR(mvxGetDrawableOpacities(model)[0], c.opacity, 1e-6f);
            EXPECT_EQ(mvxGetDrawableDrawOrders(model)[0], c.drawOrder);
        } else {
            // Out of range: the results of the previous update (at the default 0) stay.
            EXPECT_FLOAT_EQ(mvxGetDrawableOpacities(model)[0], 0.5f);
            EXPECT_EQ(mvxGetDrawableDrawOrders(model)[0], 200);
        }
    }
}

TEST(ParameterKeys, SingleKeyIsInRangeOnlyStrictlyWithinTheStep)
{
    struct Case {
        float value;
        bool enabled;
    };
    // Step 0.001 with three decimal places.
    const Case cases[] = {{1.0f, true}, {1.0009f, true}, {0.9991f, true}, {1.0011f, false}, {0.9989f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        moc3::Model model;
        model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 2, .defaultValue = 1});
        model.parts.push_back({.id = "Root"});
        model.artMeshes.push_back(meshWithKeyforms("Mesh", {{"P", {1}}}, {1.0f}, {500}));
        LoadedModel loaded(model);
        loaded.setParameter("P", c.value);
        loaded.update();
        EXPECT_EQ(mvxGetDrawableDynamicFlags(loaded.model())[0] & 1, c.enabled ? 1 : 0);
    }
}

TEST(ParameterKeys, FirstKeyMinusStepIsInRangeWithTwoKeys)
{
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = -2, .maximum = 2, .decimalPlaces = 1});
    model.parts.push_back({.id = "Root"});
    model.artMeshes.push_back(meshWithKeyforms("Mesh", {{"P", {0, 1}}}, {0.25f, 1.0f}, {500, 500}));
    LoadedModel loaded(model);
    loaded.setParameter("P", 0.0f - 0.1f);
    loaded.update();
    EXPECT_EQ(mvxGetDrawableDynamicFlags(loaded.model())[0] & 1, 1);
    EXPECT_FLOAT_EQ(mvxGetDrawableOpacities(loaded.model())[0], 0.25f);
}

TEST(ParameterKeys, RepeatingParameterWrapsInternallyAndKeepsTheCallersValue)
{
    struct Case {
        float minimum; // the range is [minimum, minimum + 360]
        float value;
        float opacity; // keys at both ends with opacities 0 and 1: (wrapped - minimum) / 360
    };
    const Case cases[] = {{0.0f, 370.0f, 10.0f / 360.0f},  {0.0f, -90.0f, 270.0f / 360.0f}, {0.0f, 720.0f, 0.0f},
                          {0.0f, 180.0f, 0.5f},            {-180.0f, 190.0f, 10.0f / 360.0f},
                          {-180.0f, -200.0f, 340.0f / 360.0f}, {100.0f, 470.0f, 10.0f / 360.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " over [" << c.minimum << ", " << c.minimum + 360 << "]");
        moc3::Model model;
        model.parameters.push_back(
            {.id = "Angle", .minimum = c.minimum, .maximum = c.minimum + 360, .repeat = true, .decimalPlaces = 1});
        model.parts.push_back({.id = "Root"});
        model.artMeshes.push_back(
            meshWithKeyforms("Mesh", {{"Angle", {c.minimum, c.minimum + 360}}}, {0.0f, 1.0f}, {500, 500}));
        LoadedModel loaded(model);
        loaded.setParameter("Angle", c.value);
        loaded.update();
        EXPECT_FLOAT_EQ(mvxGetParameterValues(loaded.model())[0], c.value);
        EXPECT_NEAR(mvxGetDrawableOpacities(loaded.model())[0], c.opacity, 1e-5f);
    }
}

// Equal draw orders mixed at these weights sum to a hair below the whole number; the mix
// adds 0.001 before truncating, so they stay what both keyforms say.
TEST(ParameterKeys, EqualDrawOrdersMixedMidWayStayWhole)
{
    const std::pair<int, float> cases[] = {{100, 0.007f}, {300, 0.021f}, {500, 0.067f}, {700, 0.003f}};
    for (const auto& [drawOrder, p] : cases) {
        SCOPED_TRACE(testing::Message() << drawOrder << " at " << p);
        moc3::Model model;
        model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
        model.parts.push_back({.id = "Root"});
        const float d = static_cast<float>(drawOrder);
        model.artMeshes.push_back(meshWithKeyforms("Mesh", {{"P", {0, 1}}}, {1.0f, 1.0f}, {d, d}));
        LoadedModel loaded(model);
        loaded.setParameter("P", p);
        loaded.update();
        EXPECT_EQ(mvxGetDrawableDrawOrders(loaded.model())[0], drawOrder);
    }
}

TEST(ParameterKeys, TwoParametersMixFourKeyformsBilinearly)
{
    moc3::Model model;
    model.parameters.push_back({.id = "A", .minimum = 0, .maximum = 1});
    model.parameters.push_back({.id = "B", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});
    // Keyform i = kA + 2 * kB.
    model.artMeshes.push_back(
        meshWithKeyforms("Mesh", {{"A", {0, 1}}, {"B", {0, 1}}}, {0.0f, 0.2f, 0.4f, 0.8f}, {100, 200, 300, 500}));
    struct Case {
        float a, b, opacity;
        int drawOrder;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 100}, {1.0f, 0.0f, 0.2f, 200},  {0.0f, 1.0f, 0.4f, 300},
        {1.0f, 1.0f, 0.8f, 500}, {0.5f, 0.25f, 0.225f, 212}, {0.5f, 1.0f, 0.6f, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        LoadedModel loaded(model);
        loaded.setParameter("A", c.a);
        loaded.setParameter("B", c.b);
        loaded.update();
        EXPECT_NEAR(mvxGetDrawableOpacities(loaded.model())[0], c.opacity, 1e-6f);
        EXPECT_EQ(mvxGetDrawableDrawOrders(loaded.model())[0], c.drawOrder);
    }
}

// Three parameters of two, three and two keys; keyform i = kA + 2 * kB + 6 * kC carries
// values linear in i, so the mix equals that line at the parameters' places between their keys,
// also where a parameter in the middle sits on a key and adds no combinations of its own.
TEST(ParameterKeys, ThreeParametersMixTheirCombinationsInOrder)
{
    moc3::Model model;
    model.parameters.push_back({.id = "A", .minimum = 0, .maximum = 1});
    model.parameters.push_back({.id = "B", .minimum = 0, .maximum = 2});
    model.parameters.push_back({.id = "C", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});
    std::vector<float> opacities, drawOrders;
    for (int i = 0; i < 12; ++i) {
        opacities.push_back(static_cast<float>(i) / 20.0f);
        drawOrders.push_back(100.0f + 10.0f * static_cast<float>(i));
    }
    model.artMeshes.push_back(
        meshWithKeyforms("Mesh", {{"A", {0, 1}}, {"B", {0, 1, 2}}, {"C", {0, 1}}}, opacities, drawOrders));
    struct Case {
        float a, b, c;
    };
    const Case cases[] = {{0.5f, 1.0f, 0.25f}, {0.0f, 1.5f, 1.0f}, {0.25f, 2.0f, 0.5f},
                          {1.0f, 0.5f, 1.0f},  {0.75f, 0.25f, 0.5f}, {1.0f, 2.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
        LoadedModel loaded(model);
        loaded.setParameter("A", c.a);
        loaded.setParameter("B", c.b);
        loaded.setParameter("C", c.c);
        loaded.update();
        const float index = c.a + 2.0f * c.b + 6.0f * c.c;
        EXPECT_NEAR(mvxGetDrawableOpacities(loaded.model())[0], index / 20.0f, 1e-6f);
        EXPECT_EQ(mvxGetDrawableDrawOrders(loaded.model())[0], static_cast<int>(100.0f + 10.0f * index));
    }
}

TEST(ParameterKeys, ChangesAreFollowedAcrossUpdatesOfOneInstance)
{
    LoadedModel loaded(threeKeyModel());
    mvxModelHandle model = loaded.model();
    const struct {
        float value;
        float opacity;
    } steps[] = {{0.0f, 0.5f}, {2.5f, 0.7f}, {2.5f, 0.7f}, {0.0f, 0.5f}, {-6.0f, 0.5f}, {-5.0f, 0.1f}, {5.0f, 0.9f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        loaded.setParameter("P", step.value);
        loaded.update();
        EXPECT_NEAR(mvxGetDrawableOpacities(model)[0], step.opacity, 1e-6f);
    }
}

TEST(PartOpacities, ClampedAndInheritedDownThePartTree)
{
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "Child", .parent = "Root"});
    model.parts.push_back({.id = "Hidden", .parent = "Root", .visible = false});
    model.artMeshes.push_back(moc3::ArtMesh::quad("InChild", "Child", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("InRoot", "Root", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("InHidden", "Hidden", 0.5f));
    struct Case {
        float root, child;
        float storedRoot, storedChild;
        float inChild, inRoot;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.5f, 0.4f, 0.5f, 0.4f, 0.2f, 0.5f},
        {1.5f, -0.5f, 1.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << ", " << c.child);
        LoadedModel loaded(model);
        float* opacities = mvxGetPartOpacities(loaded.model());
        EXPECT_FLOAT_EQ(opacities[2], 0.0f); // an invisible part starts at opacity 0
        opacities[0] = c.root;
        opacities[1] = c.child;
        loaded.update();
        EXPECT_FLOAT_EQ(opacities[0], c.storedRoot);
        EXPECT_FLOAT_EQ(opacities[1], c.storedChild);
        const float* drawableOpacities = mvxGetDrawableOpacities(loaded.model());
        EXPECT_FLOAT_EQ(drawableOpacities[0], c.inChild);
        EXPECT_FLOAT_EQ(drawableOpacities[1], c.inRoot);
        EXPECT_FLOAT_EQ(drawableOpacities[2], 0.0f);
    }
}

TEST(PartDrawOrders, PartKeyformsOrderTheirContentsAmongSiblings)
{
    // Two sibling parts whose draw orders cross as P moves; their drawables follow them.
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "Front", .parent = "Root", .axes = {{"P", {0, 1}}}, .keyforms = {{400}, {600}}});
    model.parts.push_back({.id = "Back", .parent = "Root", .keyforms = {{500}}});
    model.artMeshes.push_back(moc3::ArtMesh::quad("InFront", "Front", 0.5f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("InBack", "Back", 0.5f));
    const struct {
        float value;
        int front, back;
    } cases[] = {{0.0f, 0, 1}, {1.0f, 1, 0}, {0.25f, 0, 1}, {0.75f, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        LoadedModel loaded(model);
        loaded.setParameter("P", c.value);
        loaded.update();
        const int32_t* orders = mvxGetRenderOrders(loaded.model());
        EXPECT_EQ(orders[0], c.front);
        EXPECT_EQ(orders[1], c.back);
    }
}

} // namespace
