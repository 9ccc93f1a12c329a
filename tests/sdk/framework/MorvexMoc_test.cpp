// The moc holder: copies, checks and revives outside bytes, and makes models from them.
#include <cstring>

#include "ModelFixture.h"

namespace FrameworkTest {
namespace {

moc3::Model smallModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamA", .minimum = 0.0f, .maximum = 1.0f});
    model.parts.push_back({.id = "PartRoot"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshA", "PartRoot", 0.5f));
    return model;
}

using MorvexMocTest = ModelFixture;

TEST_F(MorvexMocTest, HoldsARevivedCopyAndMakesModelsOfEveryVersion)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(version), {.version = version});
        // An unaligned source: the holder must make its own aligned copy.
        std::vector<std::uint8_t> shifted(image.size() + 1);
        std::memcpy(shifted.data() + 1, image.data(), image.size());
        MorvexMoc* moc = MorvexMoc::Create(shifted.data() + 1, image.size32(), true);
        ASSERT_NE(moc, nullptr);
        EXPECT_EQ(moc->GetMocVersion(), static_cast<std::uint32_t>(version));
        MorvexModel* first = moc->CreateModel();
        MorvexModel* second = moc->CreateModel();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first->GetModel(), second->GetModel());
        EXPECT_EQ(first->GetParameterCount(), version >= 4 ? 4 : 3);
        EXPECT_EQ(first->GetPartCount(), 3);
        EXPECT_EQ(first->GetDrawableCount(), 4);
        EXPECT_EQ(first->GetOffscreenCount(), version >= 6 ? 1 : 0);
        EXPECT_EQ(first->GetPartId(1), id("PartFace"));
        EXPECT_EQ(first->GetDrawableId(2), id("ArtMeshMouth"));
        moc->DeleteModel(first);
        moc->DeleteModel(second);
        moc->DeleteModel(nullptr);
        MorvexMoc::Delete(moc);
    }
    MorvexMoc::Delete(nullptr);
}

TEST_F(MorvexMocTest, RefusesBytesThatFailTheConsistencyCheck)
{
    moc3::Moc3Image image = moc3::writeMoc3(smallModel(), {.version = 4});
    image.set<std::int32_t>(moc3::Moc3Section::partParentPartIndices, 0, 7);
    EXPECT_EQ(MorvexMoc::Create(image.data(), image.size32(), true), nullptr);
    EXPECT_NE(joinedLog().find("[MVX][E]Inconsistent MOC3.\n"), std::string::npos) << joinedLog();
    EXPECT_FALSE(MorvexMoc::CheckMocBytesConsistency(image.data(), image.size32()));
    EXPECT_FALSE(MorvexMoc::CheckMocConsistency(image.data(), image.size32()));

    const moc3::Moc3Image good = moc3::writeMoc3(smallModel(), {.version = 4});
    EXPECT_TRUE(MorvexMoc::CheckMocBytesConsistency(good.data(), good.size32()));
}

TEST_F(MorvexMocTest, ChecksByDefault)
{
    moc3::Moc3Image image = moc3::writeMoc3(smallModel(), {.version = 4});
    image.set<std::int32_t>(moc3::Moc3Section::partParentPartIndices, 0, 7);
    EXPECT_EQ(MorvexMoc::Create(image.data(), image.size32()), nullptr);
}

TEST_F(MorvexMocTest, NoBytesGiveTheMessageAndNothing)
{
    const std::uint8_t byte = 0;
    EXPECT_EQ(MorvexMoc::Create(nullptr, 64, true), nullptr);
    EXPECT_EQ(MorvexMoc::Create(&byte, 0, true), nullptr);
    EXPECT_EQ(MorvexMoc::GetMocVersionFromBytes(nullptr, 64), 0u);
    EXPECT_EQ(MorvexMoc::GetMocVersionFromBytes(&byte, 0), 0u);
    EXPECT_FALSE(MorvexMoc::CheckMocBytesConsistency(nullptr, 64));
    ASSERT_EQ(logLines().size(), 5u);
    for (const std::string& line : logLines())
        EXPECT_EQ(line, "[MVX][E]Invalid mocBytes or size.\n");
}

TEST_F(MorvexMocTest, ReadsTheVersionOfBytes)
{
    for (int version = 1; version <= 6; ++version) {
        const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(version), {.version = version});
        EXPECT_EQ(MorvexMoc::GetMocVersionFromBytes(image.data(), image.size32()), static_cast<std::uint32_t>(version));
    }
    EXPECT_EQ(MorvexMoc::GetNewestSupportedMocVersion(), 6u);
}

// Every allocation the holder and its model make may fail; each failure must give null and
// leave no block behind, and enough memory must give a working model.
TEST_F(MorvexMocTest, RunningOutOfMemoryGivesNullAndLeaksNothing)
{
    const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(6), {.version = 6});
    // Ids stay in the registry once made; one full load first puts them all there.
    MorvexMoc* warm = MorvexMoc::Create(image.data(), image.size32(), true);
    ASSERT_NE(warm, nullptr);
    warm->DeleteModel(warm->CreateModel());
    MorvexMoc::Delete(warm);
    const long baseline = allocator.live();
    bool madeModel = false;
    for (long budget = 0; budget < 400 && !madeModel; ++budget) {
        allocator.failAfter = budget;
        MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), true);
        MorvexModel* model = moc ? moc->CreateModel() : nullptr;
        allocator.failAfter = -1;
        madeModel = model != nullptr;
        if (model) {
            EXPECT_EQ(model->GetPartInfos().Count(), 3);
            EXPECT_EQ(model->GetColorOverrides().GetPartMultiplyColorEnabled(2), false);
        }
        if (moc) {
            moc->DeleteModel(model);
            MorvexMoc::Delete(moc);
        }
        EXPECT_EQ(allocator.live(), baseline) << "budget " << budget;
    }
    EXPECT_TRUE(madeModel);
}

} // namespace
} // namespace FrameworkTest
