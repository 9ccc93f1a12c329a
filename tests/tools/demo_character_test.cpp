// The demo character's model folder: written by the generator into a temporary folder once,
// then read back through the core and the framework's JSON reader.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo-character/Generator.h"
#include "demo-character/MocBuilder.h"
#include "demo-character/Shapes.h"
#include "demo-character/SideFiles.h"
#include "tools/DemoRig.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/core/MorvexCore.h"
#include "sdk/framework/FrameworkTestSupport.h"
#include "sdk/framework/Model/MorvexCdiJson.h"
#include "sdk/framework/Model/MorvexModelSettingJson.h"
#include "sdk/framework/Model/MorvexModelUserData.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace {

namespace fs = std::filesystem;
using namespace Vexalo::Morvex::Framework::Utils;
using viza::moc3::Moc3Image;
namespace Moc3Section = viza::moc3::Moc3Section;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder is generated once for the whole suite; the tests only read it.
class DemoCharacterFolder : public FrameworkTest::FrameworkFixture
{
protected:
    static void SetUpTestSuite()
    {
        root = fs::temp_directory_path() / ("viza-demo-character-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const demo::CharacterDescription& ch = demo::demoCharacter();
        rig = &DemoTest::sharedRig();
        ASSERT_FALSE(rig->geometry.empty());
        const auto written = demo::writeModelFolder(ch, *rig, root.string());
        ASSERT_TRUE(written.has_value()) << written.error();
        modelSetting = *written;
    }

    static void TearDownTestSuite()
    {
        fs::remove_all(root);
    }

    // A parsed document that the test must hand to MorvexJson::Delete.
    MorvexJson* parse(const std::string& text)
    {
        return MorvexJson::Create(text.data(), static_cast<int>(text.size()));
    }

    Moc3Image loadMoc()
    {
        const std::string bytes = readFile(root / demo::modelFiles(demo::demoCharacter()).moc);
        return Moc3Image(viza::moc3::AlignedBuffer::copyPadded(bytes.data(), bytes.size()));
    }

    static std::set<std::string> ids(const Moc3Image& moc, int countSlot, int section)
    {
        std::set<std::string> out;
        for (int i = 0; i < moc.count(countSlot); ++i)
            out.insert(moc.id(section, size_t(i)));
        return out;
    }

    static inline fs::path root;
    static inline std::string modelSetting;
    static inline const demo::Rig* rig = nullptr;
};

TEST_F(DemoCharacterFolder, MocPassesTheConsistencyCheckAndRevives)
{
    Moc3Image moc = loadMoc();
    EXPECT_EQ(moc.version(), 6);
    EXPECT_FALSE(moc.bigEndian());
    EXPECT_EQ(mvxHasMocConsistency(moc.data(), moc.size32()), 1);
    EXPECT_NE(mvxReviveMocInPlace(moc.data(), moc.size32()), nullptr);
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

TEST_F(DemoCharacterFolder, EveryJsonFileParsesWithTheModelFileReader)
{
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        MorvexJson* json = parse(readFile(entry.path()));
        EXPECT_NE(json, nullptr) << entry.path();
        MorvexJson::Delete(json);
    }
    // model3, physics3, pose3, cdi3, userdata3, the motion-sync settings, 3 expressions, 4 motions
    EXPECT_EQ(files, 13);
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

TEST_F(DemoCharacterFolder, ModelSettingNamesFilesThatExist)
{
    MorvexJson* json = parse(readFile(modelSetting));
    ASSERT_NE(json, nullptr);
    Value& refs = json->RootValue().Member("FileReferences");
    std::vector<std::string> named;
    for (const char* key : {"Moc", "Physics", "Pose", "DisplayInfo", "UserData", "VedoveRazo"})
        named.push_back(refs.Member(key).AsCString());
    for (int i = 0; i < refs.Member("Textures").Count(); ++i)
        named.push_back(refs.Member("Textures").Element(i).AsCString());
    for (int i = 0; i < refs.Member("Expressions").Count(); ++i)
        named.push_back(refs.Member("Expressions").Element(i).Member("File").AsCString());
    Value& motions = refs.Member("Motions");
    int motionCount = 0;
    for (const auto& group : *motions.Keys()) {
        Value& list = motions.Member(group);
        for (int i = 0; i < list.Count(); ++i, ++motionCount)
            named.push_back(list.Element(i).Member("File").AsCString());
    }
    EXPECT_EQ(refs.Member("Expressions").Count(), 3);
    EXPECT_EQ(motionCount, 4);
    EXPECT_TRUE(motions.Member("Idle").Count() >= 1);
    for (const std::string& file : named) {
        EXPECT_FALSE(file.empty());
        EXPECT_FALSE(fs::path(file).is_absolute()) << file;
        EXPECT_EQ(file.find(".."), std::string::npos) << file;
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    MorvexJson::Delete(json);
}

// The framework's own readers see what the generator meant to write.
TEST_F(DemoCharacterFolder, FrameworkReadersSeeTheSettings)
{
    using namespace Vexalo::Morvex::Framework;
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const demo::ModelFiles files = demo::modelFiles(ch);
    const std::string text = readFile(modelSetting);
    auto* setting = MorvexFramework::CreateObject<MorvexModelSettingJson>(MorvexAllocationTag{}, text.data(), int(text.size()));
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(std::string(setting->GetMocPath()), files.moc);
    EXPECT_EQ(setting->GetNumberOfTextures(), 1);
    EXPECT_EQ(std::string(setting->GetTexturePathAt(0)), files.texture);
    EXPECT_EQ(std::string(setting->GetTextureFolder()), ch.name + "." + std::to_string(ch.atlasSize));
    EXPECT_EQ(std::string(setting->GetPhysicsPath()), files.physics);
    EXPECT_EQ(std::string(setting->GetPosePath()), files.pose);
    EXPECT_EQ(std::string(setting->GetDisplayInfoPath()), files.displayInfo);
    EXPECT_EQ(std::string(setting->GetUserDataPath()), files.userData);
    EXPECT_EQ(setting->GetNumberOfExpressions(), int(ch.expressions.size()));
    EXPECT_EQ(std::string(setting->GetExpressionNameAt(0)), "Smile");
    EXPECT_EQ(setting->GetNumberOfMotionGroups(), 2);
    EXPECT_EQ(std::string(setting->GetMotionGroupNameAt(0)), "Idle");
    EXPECT_EQ(setting->GetNumberOfMotions("Idle"), 1);
    EXPECT_EQ(setting->GetNumberOfMotions("Tap"), 3);
    EXPECT_FLOAT_EQ(setting->GetMotionFadeInSeconds("Idle", 0), 1.0f);
    EXPECT_EQ(std::string(setting->GetMotionSoundPathAt("Idle", 0)), "");
    ASSERT_EQ(setting->GetNumberOfEyeBlinkIds(), 2);
    EXPECT_EQ(std::string(setting->GetEyeBlinkIdAt(0)->GetChars()), "ParamEyeLOpen");
    ASSERT_EQ(setting->GetNumberOfLipSyncIds(), 1);
    EXPECT_EQ(std::string(setting->GetLipSyncIdAt(0)->GetChars()), "ParamMouthOpenY");
    ASSERT_EQ(setting->GetNumberOfHitAreas(), 2);
    EXPECT_EQ(std::string(setting->GetHitAreaIdAt(0)->GetChars()), "HitAreaHead");
    MorvexFramework::DeleteObject(setting);

    const std::string cdiText = readFile(root / files.displayInfo);
    MorvexCdiJson cdi(cdiText.data(), int(cdiText.size()));
    ASSERT_EQ(cdi.GetNumberOfParameters(), int(ch.parameters.size()));
    EXPECT_EQ(std::string(cdi.GetParameterNameAt(0)), "Angle X");
    EXPECT_EQ(std::string(cdi.GetParameterGroupAt(0)), "ParamGroupFace");
    EXPECT_EQ(cdi.GetNumberOfParameterGroups(), int(ch.parameterGroups.size()));
    EXPECT_EQ(cdi.GetNumberOfParts(), int(ch.parts.size()));
    EXPECT_EQ(cdi.GetNumberOfCombinedParameters(), 2);

    const std::string userText = readFile(root / files.userData);
    MorvexModelUserData* user = MorvexModelUserData::Create(userText.data(), int(userText.size()));
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->ArtMeshEntries().Count(), 2);
    EXPECT_EQ(std::string(user->ArtMeshEntries()[0]->targetObject->GetChars()), "Body");
    MorvexModelUserData::Delete(user);
    EXPECT_EQ(FrameworkTest::joinedLog(), "");
}

// Every id a side file names must exist in the moc, or the part of the system that reads
// it silently does nothing.
TEST_F(DemoCharacterFolder, SideFilesNameOnlyIdsOfTheMoc)
{
    const Moc3Image moc = loadMoc();
    const auto parameters = ids(moc, Moc3Section::parameterCount, Moc3Section::parameterIds);
    const auto parts = ids(moc, Moc3Section::partCount, Moc3Section::partIds);
    const auto meshes = ids(moc, Moc3Section::artMeshCount, Moc3Section::artMeshIds);
    const demo::ModelFiles files = demo::modelFiles(demo::demoCharacter());

    struct Reference {
        std::string file;
        std::string what;
        std::string id;
    };
    std::vector<Reference> refs;
    auto load = [&](const std::string& name) { return parse(readFile(root / name)); };
    auto each = [](Value& array, auto&& visit) {
        for (int i = 0; i < array.Count(); ++i)
            visit(array.Element(i));
    };

    MorvexJson* model = load(files.modelSetting);
    each(model->RootValue().Member("Groups"), [&](Value& g) {
        each(g.Member("Ids"), [&](Value& id) { refs.push_back({files.modelSetting, "parameter", id.AsCString()}); });
    });
    each(model->RootValue().Member("HitAreas"), [&](Value& h) { refs.push_back({files.modelSetting, "mesh", h.Member("Id").AsCString()}); });
    MorvexJson::Delete(model);

    MorvexJson* physics = load(files.physics);
    each(physics->RootValue().Member("PhysicsSettings"), [&](Value& s) {
        each(s.Member("Input"), [&](Value& i) { refs.push_back({files.physics, "parameter", i.Member("Source").Member("Id").AsCString()}); });
        each(s.Member("Output"), [&](Value& o) { refs.push_back({files.physics, "parameter", o.Member("Destination").Member("Id").AsCString()}); });
    });
    MorvexJson::Delete(physics);

    MorvexJson* pose = load(files.pose);
    each(pose->RootValue().Member("Groups"), [&](Value& g) {
        each(g, [&](Value& p) { refs.push_back({files.pose, "part", p.Member("Id").AsCString()}); });
    });
    MorvexJson::Delete(pose);

    MorvexJson* cdi = load(files.displayInfo);
    each(cdi->RootValue().Member("Parameters"), [&](Value& p) { refs.push_back({files.displayInfo, "parameter", p.Member("Id").AsCString()}); });
    each(cdi->RootValue().Member("Parts"), [&](Value& p) { refs.push_back({files.displayInfo, "part", p.Member("Id").AsCString()}); });
    EXPECT_EQ(cdi->RootValue().Member("Parameters").Count(), int(parameters.size()));
    MorvexJson::Delete(cdi);

    MorvexJson* user = load(files.userData);
    each(user->RootValue().Member("UserData"), [&](Value& u) { refs.push_back({files.userData, "mesh", u.Member("Id").AsCString()}); });
    EXPECT_EQ(user->RootValue().Member("Meta").Member("UserDataCount").AsInt(), user->RootValue().Member("UserData").Count());
    MorvexJson::Delete(user);

    MorvexJson* sync = load(files.motionSync);
    each(sync->RootValue().Member("Settings").Element(0).Member("MorvexParameters"),
         [&](Value& p) { refs.push_back({files.motionSync, "parameter", p.Member("Id").AsCString()}); });
    MorvexJson::Delete(sync);

    for (const std::string& name : files.expressions) {
        MorvexJson* e = load(name);
        each(e->RootValue().Member("Parameters"), [&](Value& p) { refs.push_back({name, "parameter", p.Member("Id").AsCString()}); });
        MorvexJson::Delete(e);
    }
    for (const std::string& name : files.motions) {
        MorvexJson* m = load(name);
        each(m->RootValue().Member("Curves"), [&](Value& c) {
            const std::string target = c.Member("Target").AsCString();
            if (target == "Parameter")
                refs.push_back({name, "parameter", c.Member("Id").AsCString()});
            else if (target == "PartOpacity")
                refs.push_back({name, "part", c.Member("Id").AsCString()});
        });
        MorvexJson::Delete(m);
    }

    ASSERT_GT(refs.size(), 40u);
    for (const Reference& r : refs) {
        const auto& known = r.what == "parameter" ? parameters : r.what == "part" ? parts : meshes;
        EXPECT_TRUE(known.contains(r.id)) << r.file << " names the " << r.what << " " << r.id;
    }
}

TEST_F(DemoCharacterFolder, MocHasTheStandardParametersOfTheDefaultConnections)
{
    const auto parameters = ids(loadMoc(), Moc3Section::parameterCount, Moc3Section::parameterIds);
    for (const char* id : {"ParamAngleX", "ParamAngleY", "ParamAngleZ", "ParamBodyAngleX", "ParamBodyAngleY",
                           "ParamBodyAngleZ", "ParamBrowLForm", "ParamBrowRForm", "ParamEyeLOpen", "ParamEyeROpen",
                           "ParamEyeLSmile", "ParamEyeRSmile", "ParamEyeBallX", "ParamEyeBallY", "ParamMouthOpenY",
                           "ParamMouthForm", "ParamBreath"})
        EXPECT_TRUE(parameters.contains(id)) << id;
}

// What the renderer and the core are meant to exercise with this character.
TEST_F(DemoCharacterFolder, MocUsesMasksBlendFamiliesOffscreenAndBothDeformerKinds)
{
    const Moc3Image moc = loadMoc();
    EXPECT_GT(moc.count(Moc3Section::maskIndexCount), 0);
    EXPECT_EQ(moc.count(Moc3Section::offscreenCount), 1);
    EXPECT_GT(moc.count(Moc3Section::warpDeformerCount), 0);
    EXPECT_GT(moc.count(Moc3Section::rotationDeformerCount), 0);
    std::set<int> colourBlends;
    for (int i = 0; i < moc.count(Moc3Section::artMeshCount); ++i)
        colourBlends.insert(moc.get<int32_t>(Moc3Section::artMeshBlendModes, size_t(i)) & 0xff);
    for (int family : {0, 1, 2, 3, 6, 10})  // normal, both adds, both multiplies, screen
        EXPECT_TRUE(colourBlends.contains(family)) << family;
}

TEST_F(DemoCharacterFolder, AtlasIsTheNamedPngAndEveryMeshShowsPartOfIt)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const auto png = demo::readPng((root / demo::modelFiles(ch).texture).string());
    ASSERT_TRUE(png.has_value()) << png.error();
    EXPECT_EQ(png->width, ch.atlasSize);
    EXPECT_EQ(png->height, ch.atlasSize);
    for (size_t m = 0; m < ch.meshes.size(); ++m) {
        const demo::MeshGeometry& g = rig->geometry[m];
        ASSERT_FALSE(g.triangles.empty()) << ch.meshes[m].id;
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (demo::Vec2 uv : g.uvs) {
            ASSERT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << ch.meshes[m].id;
            u0 = std::min(u0, uv.x), v0 = std::min(v0, uv.y), u1 = std::max(u1, uv.x), v1 = std::max(v1, uv.y);
        }
        bool shows = false;
        for (int y = int(v0 * float(png->height)); y < int(v1 * float(png->height)) && !shows; ++y) {
            for (int x = int(u0 * float(png->width)); x < int(u1 * float(png->width)) && !shows; ++x)
                shows = png->pixels[(size_t(y) * size_t(png->width) + size_t(x)) * 4 + 3] > 0;
        }
        // Invisible hit areas aside, a mesh over a transparent region has lost its art.
        if (ch.meshes[m].art) {
            EXPECT_TRUE(shows) << ch.meshes[m].id;
        }
    }
}

// Counts in Meta must match the curves, or playback with the consistency check refuses them.
// Strokes with round ends must end inside their mesh, or the mesh's edge cuts them straight.
// Each listed mesh is painted onto a larger canvas than its own rectangle: nothing lands
// outside the rectangle.
TEST(DemoCharacter, StrokedMeshesArePaintedInsideTheirRectangles)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    for (const char* id : {"HairShine"}) {
        SCOPED_TRACE(id);
        const demo::MeshDesc* mesh = ch.mesh(id);
        ASSERT_NE(mesh, nullptr);
        constexpr float kPixelsPerUnit = 1000.0f;
        constexpr float kMargin = 0.05f;
        const demo::Rect area = mesh->area;
        const demo::Rect canvas = area.grown(kMargin);
        const int width = static_cast<int>((canvas.x1 - canvas.x0) * kPixelsPerUnit);
        const int height = static_cast<int>((canvas.y1 - canvas.y0) * kPixelsPerUnit);
        demo::Image image(width, height);
        demo::Painter painter(image, canvas, 0, 0, kPixelsPerUnit);
        mesh->art(painter);
        int painted = 0;
        int outside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (image.at(x, y).a <= 0.0f)
                    continue;
                ++painted;
                const float cx = canvas.x0 + (static_cast<float>(x) + 0.5f) / kPixelsPerUnit;
                const float cy = canvas.y0 + (static_cast<float>(y) + 0.5f) / kPixelsPerUnit;
                if (cx < area.x0 || cx > area.x1 || cy < area.y0 || cy > area.y1)
                    ++outside;
            }
        }
        EXPECT_GT(painted, 0);
        EXPECT_EQ(outside, 0) << "of " << painted << " painted pixels";
    }
}

TEST_F(DemoCharacterFolder, MotionMetaCountsMatchTheirCurves)
{
    for (const std::string& name : demo::modelFiles(demo::demoCharacter()).motions) {
        MorvexJson* json = parse(readFile(root / name));
        ASSERT_NE(json, nullptr) << name;
        Value& root = json->RootValue();
        Value& curves = root.Member("Curves");
        int segments = 0, points = 0;
        int lastRank = 0;
        for (int c = 0; c < curves.Count(); ++c) {
            const std::string target = curves.Element(c).Member("Target").AsCString();
            const int rank = target == "Model" ? 0 : target == "Parameter" ? 1 : 2;
            EXPECT_GE(rank, lastRank) << name << ": curves out of Model, Parameter, PartOpacity order";
            lastRank = rank;
            Value& flat = curves.Element(c).Member("Segments");
            const int n = flat.Count();
            if (n > 0)
                ++points;
            for (int p = 2; p < n;) {
                const int code = static_cast<int>(flat.Element(p).AsFloat());
                ++segments;
                points += code == 1 ? 3 : 1;
                p += code == 1 ? 7 : 3;
                EXPECT_LE(p, n) << name << ": segment cut short";
            }
        }
        Value& meta = root.Member("Meta");
        EXPECT_EQ(meta.Member("CurveCount").AsInt(), curves.Count()) << name;
        EXPECT_EQ(meta.Member("TotalSegmentCount").AsInt(), segments) << name;
        EXPECT_EQ(meta.Member("TotalPointCount").AsInt(), points) << name;
        EXPECT_EQ(meta.Member("UserDataCount").AsInt(), root.Member("UserData").Count()) << name;
        MorvexJson::Delete(json);
    }
}

// Two separately built rigs give the same bytes, so the generated folder is reproducible.
TEST(DemoCharacter, GeneratesTheSameMocEveryTime)
{
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const auto rig = demo::buildRig(ch);
    ASSERT_TRUE(rig.has_value()) << rig.error();
    const auto a = demo::buildMoc(ch, *rig);
    const auto b = demo::buildMoc(ch, DemoTest::sharedRig());
    ASSERT_TRUE(a.has_value() && b.has_value());
    ASSERT_EQ(a->size(), b->size());
    EXPECT_TRUE(std::equal(a->data(), a->data() + a->size(), b->data()));
}

TEST(DemoCharacter, WritingIntoAPathThatIsAFileFailsWithAMessage)
{
    const fs::path blocker = fs::temp_directory_path() / ("viza-demo-blocker-" + std::to_string(::getpid()));
    std::ofstream(blocker) << "not a folder";
    const demo::CharacterDescription& ch = demo::demoCharacter();
    const auto written = demo::writeModelFolder(ch, DemoTest::sharedRig(), (blocker / "model").string());
    EXPECT_FALSE(written.has_value());
    if (!written) {
        EXPECT_NE(written.error().find("[writeModelFolder]"), std::string::npos) << written.error();
    }
    fs::remove(blocker);
}

}  // namespace
