#pragma once
// A test suite over the generated demo character: the folder is written once per suite and
// each test gets the moc and a model of it through the framework.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "demo-character/Generator.h"
#include "demo-character/SideFiles.h"
#include "sdk/framework/FrameworkTestSupport.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "tools/DemoRig.h"

namespace DemoTest {

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DemoModelFixture : public FrameworkTest::FrameworkFixture
{
protected:
    static void SetUpTestSuite()
    {
        root = std::filesystem::temp_directory_path() / ("viza-demo-model-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        const auto written = demo::writeModelFolder(demo::demoCharacter(), sharedRig(), root.string());
        ASSERT_TRUE(written.has_value()) << written.error();
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(root); }

    void SetUp() override
    {
        FrameworkFixture::SetUp();
        const std::string bytes = readFile(root / files.moc);
        moc = Vexalo::Morvex::Framework::MorvexMoc::Create(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                          std::uint32_t(bytes.size()), true);
        ASSERT_NE(moc, nullptr);
        model = moc->CreateModel();
        ASSERT_NE(model, nullptr);
    }

    void TearDown() override
    {
        if (moc) {
            moc->DeleteModel(model);
            Vexalo::Morvex::Framework::MorvexMoc::Delete(moc);
        }
        FrameworkFixture::TearDown();
    }

    static inline std::filesystem::path root;
    const demo::ModelFiles files = demo::modelFiles(demo::demoCharacter());
    Vexalo::Morvex::Framework::MorvexMoc* moc = nullptr;
    Vexalo::Morvex::Framework::MorvexModel* model = nullptr;
};

}  // namespace DemoTest
