#pragma once
// A started framework plus moc holders and models made from writer descriptions; they are
// deleted before the framework's leak check.

#include <memory>
#include <vector>

#include "FrameworkTestSupport.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace FrameworkTest {

namespace moc3 = viza::moc3;

class ModelFixture : public FrameworkFixture
{
protected:
    void TearDown() override
    {
        for (auto& [moc, model] : loaded) {
            moc->DeleteModel(model);
            MorvexMoc::Delete(moc);
        }
        loaded.clear();
        FrameworkFixture::TearDown();
    }

    // A checked holder and one model of the description; null (with a test failure) when
    // either is refused.
    MorvexModel* load(const moc3::Model& description, int version = 6)
    {
        const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = version});
        MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), true);
        EXPECT_NE(moc, nullptr);
        if (!moc)
            return nullptr;
        MorvexModel* model = moc->CreateModel();
        EXPECT_NE(model, nullptr);
        if (!model) {
            MorvexMoc::Delete(moc);
            return nullptr;
        }
        loaded.push_back({moc, model});
        return model;
    }

    const MorvexId* id(const char* text) { return MorvexFramework::GetIdRegistry()->Intern(text); }

    std::vector<std::pair<MorvexMoc*, MorvexModel*>> loaded;
};

} // namespace FrameworkTest
