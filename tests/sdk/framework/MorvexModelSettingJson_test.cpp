#include "sdk/framework/Model/MorvexModelSettingJson.h"

#include <string>

#include "FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"

namespace {

using namespace FrameworkTest;

// Numbers end with a line feed, as the framework's scanner wants them.
const std::string kFull = R"({
  "Version": 3,
  "FileReferences": {
    "Moc": "hero.moc3",
    "Textures": [
      "hero.2048/texture_00.png",
      "hero.2048/texture_01.png"
    ],
    "Physics": "hero.physics3.json",
    "Pose": "hero.pose3.json",
    "DisplayInfo": "hero.cdi3.json",
    "UserData": "hero.userdata3.json",
    "Expressions": [
      {"Name": "smile", "File": "exp/smile.exp3.json"},
      {"Name": "angry", "File": "exp/angry.exp3.json"}
    ],
    "Motions": {
      "Idle": [
        {"File": "motion/idle_0.motion3.json", "Sound": "sound/idle.wav", "FadeInTime": 0.5,
         "FadeOutTime": 1.25
        },
        {"File": "motion/idle_1.motion3.json", "FadeInTime": "slow"}
      ],
      "Tap": [
        {"File": "motion/tap.motion3.json"}
      ],
      "Broken": "not a list",
      "AsObject": {"a": 1,
        "b": 2
      }
    }
  },
  "Groups": [
    {"Target": "Parameter", "Name": "LipSync", "Ids": ["ParamMouthOpenY"]},
    {"Target": "Parameter", "Name": "EyeBlink", "Ids": ["ParamEyeLOpen", "ParamEyeROpen"]},
    {"Target": "Parameter", "Name": "EyeBlink", "Ids": ["Other"]}
  ],
  "HitAreas": [
    {"Id": "HitAreaHead", "Name": "Head"}
  ],
  "Layout": {"center_x": 0.5,
    "width": 2
  }
})";

class ModelSetting : public FrameworkFixture
{
protected:
    MorvexModelSettingJson* read(const std::string& text)
    {
        auto* setting = MorvexFramework::CreateObject<MorvexModelSettingJson>(MorvexAllocationTag{}, text.data(),
                                                                              static_cast<int>(text.size()));
        readers.push_back(setting);
        return setting;
    }
    void TearDown() override
    {
        for (MorvexModelSettingJson* setting : readers)
            MorvexFramework::DeleteObject(setting);
        FrameworkFixture::TearDown();
    }
    std::vector<MorvexModelSettingJson*> readers;
};

TEST_F(ModelSetting, ReadsEveryEntryOfACompleteFile)
{
    MorvexModelSettingJson& s = *read(kFull);
    ASSERT_NE(s.Document(), nullptr);
    EXPECT_STREQ(s.GetMocPath(), "hero.moc3");
    EXPECT_EQ(s.GetNumberOfTextures(), 2);
    EXPECT_STREQ(s.GetTexturePathAt(1), "hero.2048/texture_01.png");
    EXPECT_STREQ(s.GetTextureFolder(), "hero.2048");
    EXPECT_STREQ(s.GetPhysicsPath(), "hero.physics3.json");
    EXPECT_STREQ(s.GetPosePath(), "hero.pose3.json");
    EXPECT_STREQ(s.GetDisplayInfoPath(), "hero.cdi3.json");
    EXPECT_STREQ(s.GetUserDataPath(), "hero.userdata3.json");
    EXPECT_EQ(s.GetNumberOfExpressions(), 2);
    EXPECT_STREQ(s.GetExpressionNameAt(1), "angry");
    EXPECT_STREQ(s.GetExpressionPathAt(0), "exp/smile.exp3.json");

    EXPECT_EQ(s.GetNumberOfHitAreas(), 1);
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    EXPECT_EQ(s.GetHitAreaIdAt(0), registry.Intern("HitAreaHead"));
    EXPECT_STREQ(s.GetHitAreaNameAt(0), "Head");

    ASSERT_EQ(s.GetNumberOfMotionGroups(), 4);
    EXPECT_STREQ(s.GetMotionGroupNameAt(0), "Idle");
    EXPECT_STREQ(s.GetMotionGroupNameAt(3), "AsObject");
    EXPECT_EQ(s.GetMotionGroupNameAt(4), nullptr);
    EXPECT_EQ(s.GetNumberOfMotions("Idle"), 2);
    EXPECT_STREQ(s.GetMotionPathAt("Idle", 1), "motion/idle_1.motion3.json");
    EXPECT_STREQ(s.GetMotionSoundPathAt("Idle", 0), "sound/idle.wav");
    EXPECT_STREQ(s.GetMotionSoundPathAt("Idle", 1), "");
    EXPECT_FLOAT_EQ(s.GetMotionFadeInSeconds("Idle", 0), 0.5f);
    EXPECT_FLOAT_EQ(s.GetMotionFadeOutSeconds("Idle", 0), 1.25f);

    EXPECT_EQ(s.GetNumberOfLipSyncIds(), 1);
    EXPECT_EQ(s.GetLipSyncIdAt(0), registry.Intern("ParamMouthOpenY"));
    // Only the first "EyeBlink" group counts.
    ASSERT_EQ(s.GetNumberOfEyeBlinkIds(), 2);
    EXPECT_EQ(s.GetEyeBlinkIdAt(1), registry.Intern("ParamEyeROpen"));

    mvxMap<mvxString, float> layout;
    layout.ValueFor(mvxString("width")) = 7.0f;
    layout.ValueFor(mvxString("keep")) = 1.0f;
    EXPECT_TRUE(s.FillLayout(layout));
    ASSERT_EQ(layout.Count(), 3);
    EXPECT_STREQ(layout.At(0).First.GetChars(), "width");
    EXPECT_FLOAT_EQ(layout.At(0).Second, 2.0f);
    EXPECT_FLOAT_EQ(layout.ValueFor(mvxString("center_x")), 0.5f);
    EXPECT_FLOAT_EQ(layout.ValueFor(mvxString("keep")), 1.0f);
}

TEST_F(ModelSetting, WrongKindsFollowTheTreesConversions)
{
    MorvexModelSettingJson& s = *read(kFull);
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    // A string given for the fade time reads as 0; a missing one as -1.
    EXPECT_FLOAT_EQ(s.GetMotionFadeInSeconds("Idle", 1), 0.0f);
    EXPECT_FLOAT_EQ(s.GetMotionFadeOutSeconds("Idle", 1), -1.0f);
    EXPECT_FLOAT_EQ(s.GetMotionFadeInSeconds("Tap", 0), -1.0f);
    EXPECT_FLOAT_EQ(s.GetMotionFadeInSeconds("Missing", 0), -1.0f);
    // A group that is a string has no motions and its path is the failure text.
    EXPECT_EQ(s.GetNumberOfMotions("Broken"), 0);
    EXPECT_STREQ(s.GetMotionPathAt("Broken", 0), "Error:type mismatch");
    EXPECT_EQ(s.GetNumberOfMotions("AsObject"), 2);
    EXPECT_EQ(s.GetNumberOfMotions("Missing"), 0);
    EXPECT_STREQ(s.GetMotionPathAt("Missing", 0), "");
    EXPECT_STREQ(s.GetTexturePathAt(3), "Error:index out of bounds");
    EXPECT_EQ(s.GetEyeBlinkIdAt(5), registry.Intern("Error:index out of bounds"));
}

TEST_F(ModelSetting, FileWithoutFileReferences)
{
    MorvexModelSettingJson& s = *read("{\"Version\": 3\n}");
    ASSERT_NE(s.Document(), nullptr);
    for (const char* path : {s.GetMocPath(), s.GetPhysicsPath(), s.GetPosePath(), s.GetDisplayInfoPath(),
                             s.GetUserDataPath(), s.GetTextureFolder(), s.GetMotionPathAt("Idle", 0),
                             s.GetMotionSoundPathAt("Idle", 0)})
        EXPECT_STREQ(path, "");
    for (int count : {s.GetNumberOfTextures(), s.GetNumberOfHitAreas(), s.GetNumberOfExpressions(),
                      s.GetNumberOfMotionGroups(), s.GetNumberOfMotions("Idle"), s.GetNumberOfEyeBlinkIds(),
                      s.GetNumberOfLipSyncIds()})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(s.GetMotionGroupNameAt(0), nullptr);
    EXPECT_EQ(s.GetEyeBlinkIdAt(0), nullptr);
    EXPECT_STREQ(s.GetTexturePathAt(0), "Error:type mismatch");
    EXPECT_EQ(s.GetHitAreaIdAt(0), MorvexFramework::GetIdRegistry()->Intern("Error:type mismatch"));

    mvxMap<mvxString, float> layout;
    layout.ValueFor(mvxString("x")) = 3.0f;
    EXPECT_FALSE(s.FillLayout(layout));
    EXPECT_EQ(layout.Count(), 1);
    EXPECT_FALSE(read("{\"Layout\": {}}")->FillLayout(layout));
    EXPECT_EQ(layout.Count(), 1);
}

struct FolderCase
{
    const char* path;
    const char* folder;
};

TEST_F(ModelSetting, TextureFolderIsThePartBeforeTheLastSlash)
{
    for (const FolderCase c : {FolderCase{"model.4096/texture_00.png", "model.4096"}, FolderCase{"a/b/c.png", "a/b"},
                               FolderCase{"c.png", ""}, FolderCase{"/c.png", ""}, FolderCase{"a//c.png", "a/"}}) {
        const std::string text = std::string("{\"FileReferences\": {\"Textures\": [\"") + c.path + "\"]}}";
        EXPECT_STREQ(read(text)->GetTextureFolder(), c.folder) << c.path;
    }
}

TEST_F(ModelSetting, OtherKindsWhereObjectsOrArraysAreExpected)
{
    MorvexModelSettingJson& s = *read(R"({"FileReferences": {"Moc": 12
, "Textures": "one.png", "Expressions": {"Name": "x"}, "Motions": ["Idle"], "UserData": [1
]}, "Groups": [1
, null, {"Name": "EyeBlink", "Ids": "ParamEye"}]})");
    ASSERT_NE(s.Document(), nullptr);
    EXPECT_STREQ(s.GetMocPath(), "12.000000");
    EXPECT_EQ(s.GetNumberOfTextures(), 0);
    EXPECT_EQ(s.GetNumberOfExpressions(), 1);
    EXPECT_EQ(s.GetNumberOfMotionGroups(), 0);
    EXPECT_EQ(s.GetNumberOfMotions("Idle"), 0);
    EXPECT_EQ(s.GetNumberOfEyeBlinkIds(), 0);
    EXPECT_NE(s.GetEyeBlinkIdAt(0), nullptr);
    EXPECT_STREQ(s.GetUserDataPath(), "[\n\t1.000000\n]\n");
}

TEST_F(ModelSetting, UnparsableFileIsReportedAndAnswersAsEmpty)
{
    MorvexModelSettingJson& s = *read("{\"FileReferences\": {\"Moc\": 1}}");
    EXPECT_EQ(s.Document(), nullptr);
    EXPECT_EQ(joinedLog(), "[MVX][I]Json parse error : @line 1\n\n"
                           "[MVX][E][MorvexJsonHolder] Invalid Json document.\n");
    EXPECT_STREQ(s.GetMocPath(), "");
    EXPECT_EQ(s.GetNumberOfTextures(), 0);
}

} // namespace
