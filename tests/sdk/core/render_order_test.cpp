// Render orders from the draw order groups: nested parts, equal and disabled draw orders,
// offscreens taking their slot before their part's contents.

#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

// Root holds parts X (draw order 200, or 320 at P = 1; owns an offscreen from version 6) and
// Y (350, empty) and meshes A (300), B (100), C (300), D (400, disabled); X holds X1 (500)
// and X2 (400).
moc3::Model groupModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "P", .minimum = 0, .maximum = 1});
    model.parts.push_back({.id = "Root"});
    model.parts.push_back({.id = "X", .parent = "Root", .axes = {{"P", {0, 1}}}, .keyforms = {{200}, {320}}});
    model.parts.push_back({.id = "Y", .parent = "Root", .keyforms = {{350}}});
    model.artMeshes.push_back(moc3::ArtMesh::quad("A", "Root", 0.5f, 300));
    model.artMeshes.push_back(moc3::ArtMesh::quad("B", "Root", 0.5f, 100));
    model.artMeshes.push_back(moc3::ArtMesh::quad("C", "Root", 0.5f, 300));
    moc3::ArtMesh disabled = moc3::ArtMesh::quad("D", "Root", 0.5f, 400);
    disabled.enabled = false;
    model.artMeshes.push_back(disabled);
    model.artMeshes.push_back(moc3::ArtMesh::quad("X1", "X", 0.5f, 500));
    model.artMeshes.push_back(moc3::ArtMesh::quad("X2", "X", 0.5f, 400));
    model.offscreens.push_back({.ownerPart = "X"});
    return model;
}

struct OrderCase {
    const char* what;
    int version;
    float p;
    std::vector<int> orders; // A, B, C, D, X1, X2, then the offscreen
};

TEST(RenderOrders, GroupsNestedPartsAndOffscreens)
{
    const OrderCase cases[] = {
        // B and the disabled D share the lowest bucket in moc order; X's offscreen comes
        // right before X's contents; A and C keep their moc order.
        {"offscreen", 6, 0.0f, {5, 0, 6, 1, 4, 3, 2}},
        {"offscreen after the part moved", 6, 1.0f, {2, 0, 3, 1, 6, 5, 4}},
        {"no offscreens before version 6", 5, 0.0f, {4, 0, 5, 1, 3, 2}},
        {"no offscreens, part moved", 5, 1.0f, {2, 0, 3, 1, 5, 4}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedModel loaded(groupModel(), {.version = c.version, .dropUnsupported = true});
        loaded.setParameter("P", c.p);
        loaded.update();
        mvxModelHandle model = loaded.model();
        const std::size_t count =
            static_cast<std::size_t>(mvxGetDrawableCount(model) + mvxGetOffscreenCount(model));
        ASSERT_EQ(count, c.orders.size());
        const int32_t* orders = mvxGetRenderOrders(model);
        EXPECT_EQ(std::vector<int>(orders, orders + count), c.orders);
    }
}

// Render orders follow every update that moves a draw order, and stay put through updates
// that move none, also when a move is undone.
TEST(RenderOrders, FollowEachUpdateThatMovesADrawOrder)
{
    LoadedModel loaded(groupModel(), {.version = 6});
    mvxModelHandle model = loaded.model();
    const auto orders = [&] {
        const int32_t* o = mvxGetRenderOrders(model);
        return std::vector<int>(o, o + mvxGetDrawableCount(model) + mvxGetOffscreenCount(model));
    };
    const std::vector<int> atRest = {5, 0, 6, 1, 4, 3, 2};
    const std::vector<int> moved = {2, 0, 3, 1, 6, 5, 4};
    const struct {
        float p;
        const std::vector<int>& expected;
    } steps[] = {{0.0f, atRest}, {0.0f, atRest}, {1.0f, moved}, {1.0f, moved}, {0.0f, atRest}, {1.0f, moved}};
    for (const auto& step : steps) {
        loaded.setParameter("P", step.p);
        loaded.update();
        EXPECT_EQ(orders(), step.expected) << "P = " << step.p;
    }
}

TEST(RenderOrders, ADrawOrderOutsideItsGroupRangeStaysInsideTheBuckets)
{
    // A file whose group range is narrower than its meshes' draw orders: the sort puts the
    // stray objects at the nearer end instead of writing past its lists.
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("High", "Root", 0.5f, 900));
    model.artMeshes.push_back(moc3::ArtMesh::quad("Low", "Root", 0.5f, 100));
    model.artMeshes.push_back(moc3::ArtMesh::quad("Middle", "Root", 0.5f, 500));
    moc3::Moc3Image image = moc3::writeMoc3(model, {.version = 4});
    // Group 1 (Root's contents): range 400..600.
    image.set<std::int32_t>(moc3::Moc3Section::drawOrderGroupMinimumDrawOrders, 1, 400);
    image.set<std::int32_t>(moc3::Moc3Section::drawOrderGroupMaximumDrawOrders, 1, 600);
    mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
    ASSERT_NE(moc, nullptr);
    moc3::AlignedBuffer memory(mvxGetSizeofModel(moc));
    mvxModelHandle instance = mvxInitializeModelInPlace(moc, memory.data(), memory.size32());
    ASSERT_NE(instance, nullptr);
    mvxUpdateModel(instance);
    const int32_t* orders = mvxGetRenderOrders(instance);
    EXPECT_EQ(std::vector<int>(orders, orders + 3), (std::vector<int>{2, 0, 1}));
}

} // namespace
