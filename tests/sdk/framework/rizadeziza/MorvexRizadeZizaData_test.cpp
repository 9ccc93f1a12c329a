// The settings file as read: post-processing clamps, exact texts, the setting count as the
// one authority, parameter ids resolved against the model, mapping infos built by position,
// and the model3.json entry that names the file.
#include <cmath>

#include "RizadeZizaFixture.h"
#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaData.h"

namespace FrameworkTest {
namespace {

using MorvexRizadeZizaDataTest = RizadeZizaFixture;

MorvexRizadeZizaData* create(MorvexModel* model, const std::string& json)
{
    return MorvexRizadeZizaData::Create(model, json.data(), static_cast<int>(json.size()));
}

TEST_F(MorvexRizadeZizaDataTest, PostProcessingIsClampedAndDefaultsWhenAbsent)
{
    MorvexModel* model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    struct Row {
        bool post;
        float blend;
        int smoothing;
        float rate;
        float expectedBlend;
        int expectedSmoothing;
        float expectedRate;
    };
    const Row rows[] = {
        {true, 1.5f, 0, 500.0f, 1.0f, 1, 120.0f},
        {true, -0.5f, 101, 0.5f, 0.0f, 100, 1.0f},
        {true, 0.25f, 40, 60.0f, 0.25f, 40, 60.0f},
        {false, 0, 0, 0, 0.0f, 1, 1.0f},
    };
    for (const Row& row : rows) {
        SettingDesc setting = mouthSetting({{"ParamMouthOpenY"}});
        setting.post = row.post;
        setting.blendRatio = row.blend;
        setting.smoothing = row.smoothing;
        setting.sampleRate = row.rate;
        MorvexRizadeZizaData* data = create(model, rizadezizaJson({setting}));
        ASSERT_NE(data, nullptr);
        const MorvexRizadeZizaDataSetting read = data->SettingAt(0);
        EXPECT_FLOAT_EQ(read.BlendRatio, row.expectedBlend) << row.blend;
        EXPECT_EQ(read.Smoothing, row.expectedSmoothing) << row.smoothing;
        EXPECT_FLOAT_EQ(read.SampleRate, row.expectedRate) << row.rate;
        MorvexRizadeZizaData::Delete(data);
    }
}

TEST_F(MorvexRizadeZizaDataTest, TextsCompareExactlyAndTheSettingCountDecidesWhatIsRead)
{
    MorvexModel* model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    SettingDesc lower = mouthSetting({{"ParamMouthOpenY"}});
    lower.analysisType = "cri";
    SettingDesc cri = mouthSetting({{"ParamMouthOpenY"}, {"ParamMouthForm"}});

    // Count 1 with two entries: only the first is read.
    MorvexRizadeZizaData* data = create(model, rizadezizaJson({lower, cri}, 1));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSettingCount(), 1);
    EXPECT_EQ(data->SettingAt(0).AnalysisType, 1);
    EXPECT_EQ(data->SettingAt(0).UseCase, 0);
    EXPECT_EQ(data->MetaCopy().Dictionary.Count(), 1);
    MorvexRizadeZizaData::Delete(data);

    // Count 2 with one entry: the second setting is read from missing values.
    data = create(model, rizadezizaJson({cri}, 2));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSettingCount(), 2);
    const MorvexRizadeZizaDataSetting missing = data->SettingAt(1);
    EXPECT_EQ(missing.MorvexParameters.Count(), 0);
    EXPECT_EQ(missing.AudioParameters.Count(), 0);
    EXPECT_EQ(missing.Mappings.Count(), 0);
    EXPECT_FLOAT_EQ(missing.BlendRatio, 0.0f);
    EXPECT_EQ(missing.Smoothing, 1);
    EXPECT_FLOAT_EQ(missing.SampleRate, 1.0f);
    EXPECT_EQ(data->SettingAt(0).AnalysisType, 0);
    EXPECT_EQ(data->SettingAt(5).MorvexParameters.Count(), 2) << "an index outside gives setting 0";
    EXPECT_EQ(data->SettingAt(-1).MorvexParameters.Count(), 2);
    MorvexRizadeZizaData::Delete(data);

    for (int count : {0, -3}) {
        logLines().clear();
        EXPECT_EQ(create(model, rizadezizaJson({cri}, count)), nullptr) << count;
        EXPECT_TRUE(logLines().empty()) << joinedLog();
    }
    const std::string broken = "{\"Version\": ";
    EXPECT_EQ(create(model, broken), nullptr);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "[MVX][E][MorvexJsonHolder] Invalid Json document.\n");
}

TEST_F(MorvexRizadeZizaDataTest, FilesClaimingHugeListsAreRefused)
{
    MorvexModel* model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    const SettingDesc setting = mouthSetting({{"ParamMouthOpenY"}});
    SettingDesc manyParameters = setting;
    manyParameters.parameters.assign(257, {"ParamMouthOpenY"});
    SettingDesc manyTargets = setting;
    manyTargets.mappings[0].targets.assign(257, {"ParamMouthOpenY", 1.0f});
    struct Row {
        std::string json;
        const char* expected;
    };
    const Row rows[] = {
        {rizadezizaJson({setting}, 257), "[MVX][E]Motion sync settings refused: more than 256 settings.\n"},
        {rizadezizaJson({setting}, 2147483647), "[MVX][E]Motion sync settings refused: more than 256 settings.\n"},
        {rizadezizaJson({manyParameters}), "[MVX][E]Motion sync settings refused: more than 256 MorvexParameters.\n"},
        {rizadezizaJson({manyTargets}), "[MVX][E]Motion sync settings refused: more than 256 Targets.\n"},
    };
    for (const Row& row : rows) {
        logLines().clear();
        EXPECT_EQ(create(model, row.json), nullptr) << row.expected;
        EXPECT_EQ(joinedLog(), row.expected);
    }
    MorvexRizadeZizaData* data = create(model, rizadezizaJson({setting}, 256));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSettingCount(), 256);
    MorvexRizadeZizaData::Delete(data);
}

TEST_F(MorvexRizadeZizaDataTest, ParameterIdsResolveToTheFirstModelParameterOrWarn)
{
    MorvexModel* model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    MorvexRizadeZizaData* data =
        create(model, rizadezizaJson({mouthSetting({{"ParamMouthOpenY"}, {"ParamNope"}, {"ParamEyeOpen"}})}));
    ASSERT_NE(data, nullptr);
    const MorvexRizadeZizaDataSetting setting = data->SettingAt(0);
    ASSERT_EQ(setting.MorvexParameters.Count(), 3);
    EXPECT_EQ(setting.MorvexParameters[0].ParameterIndex, 2);
    EXPECT_EQ(setting.MorvexParameters[1].ParameterIndex, -1);
    EXPECT_EQ(setting.MorvexParameters[2].ParameterIndex, 0);
    EXPECT_EQ(joinedLog(), "[MVX][W]Parameter ID [ParamNope] is not found in the model.\n");
    MorvexRizadeZizaData::Delete(data);
}

TEST_F(MorvexRizadeZizaDataTest, MappingInfosTakeTheFirstMatchingMappingsTargetsByPosition)
{
    MorvexModel* model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    SettingDesc setting = mouthSetting({{"ParamMouthOpenY"}, {"ParamMouthForm"}, {"ParamEyeOpen"}});
    // A second "A" mapping is never used; "I" has a target fewer than there are parameters;
    // "Extra" is an audio parameter no mapping names.
    setting.mappings.push_back({"A", {{"X", 9.0f}, {"Y", 9.0f}, {"Z", 9.0f}}});
    setting.mappings[2].targets.pop_back();
    setting.audio.push_back({"Extra", 2.0f, false});
    MorvexRizadeZizaData* data = create(model, rizadezizaJson({setting}));
    ASSERT_NE(data, nullptr);
    logLines().clear();

    const mvxVector<MorvexRizadeZizaEngineMappingInfo> infos = data->BuildMappingInfoList(0);
    ASSERT_EQ(infos.Count(), 7);
    EXPECT_EQ(infos[1].GetAudioParameterId(), "A");
    ASSERT_EQ(infos[1].GetModelParameterIds().Count(), 3);
    EXPECT_EQ(infos[1].GetModelParameterIds()[0], "ParamMouthOpenY");
    EXPECT_EQ(infos[1].GetModelParameterIds()[2], "ParamEyeOpen");
    EXPECT_FLOAT_EQ(infos[1].GetModelParameterValues()[1], 1.0f);
    // The missing target contributes nothing, and the lists keep their common length.
    ASSERT_EQ(infos[2].GetModelParameterValues().Count(), 3);
    EXPECT_FLOAT_EQ(infos[2].GetModelParameterValues()[1], 0.3f);
    EXPECT_TRUE(std::isnan(infos[2].GetModelParameterValues()[2]));
    EXPECT_EQ(infos[6].GetModelParameterIds().Count(), 0);
    EXPECT_FLOAT_EQ(infos[6].GetScale(), 2.0f);
    EXPECT_FALSE(infos[6].GetEnabled());
    EXPECT_EQ(joinedLog(), "[MVX][E]The model parameter ID array or the model parameter value array length is 0.\n");

    EXPECT_EQ(data->BuildMappingInfoList(1).Count(), 0);
    EXPECT_EQ(data->BuildMappingInfoList(-1).Count(), 0);
    MorvexRizadeZizaData::Delete(data);
}

TEST_F(MorvexRizadeZizaDataTest, MappingInfoChecksLogButKeepTheInfo)
{
    mvxVector<mvxString> ids;
    ids.Append("ParamMouthOpenY");
    mvxVector<float> values;
    struct Row {
        const char* audioId;
        int valueCount;
        float scale;
        std::string expected;
    };
    const std::string differs = "[MVX][E]The array length of IDs differs from the array length of parameter "
                                "values. Please make them the same.\n";
    const std::string scale = "[MVX][E]The value of scale is incorrect. The value is limited to between 0.1 and "
                              "10.0.\n";
    const Row rows[] = {
        {"A", 1, 1.0f, ""},
        {"", 1, 1.0f, "[MVX][E]The audio parameter ID is null.\n"},
        {"A", 2, 1.0f, differs},
        {"A", 1, 0.1f, ""}, // 0.1f widened lies just above the double 0.1
        {"A", 1, 0.09f, scale},
        {"A", 1, 10.5f, scale},
        {"A", 1, 10.0f, ""},
    };
    for (const Row& row : rows) {
        logLines().clear();
        values.ResizeTo(0);
        for (int i = 0; i < row.valueCount; ++i)
            values.Append(0.5f);
        const MorvexRizadeZizaEngineMappingInfo info(row.audioId, ids, values, row.scale, true);
        EXPECT_EQ(joinedLog(), row.expected) << row.audioId << " " << row.valueCount << " " << row.scale;
        EXPECT_FLOAT_EQ(info.GetScale(), row.scale);
        EXPECT_EQ(info.GetModelParameterValues().Count(), row.valueCount);
    }
}

TEST_F(MorvexRizadeZizaDataTest, ModelSettingNamesTheSettingsFileAndCollectsSounds)
{
    struct Row {
        const char* entry;
        bool has;
        const char* name;
    };
    const Row rows[] = {
        {"\"VedoveRazo\": \"Hero.rizadeziza3.json\"", true, "Hero.rizadeziza3.json"},
        {"\"VedoveRazo\": null", false, ""},
        {"\"Moc\": \"Hero.moc3\"", false, ""},
    };
    for (const Row& row : rows) {
        const std::string json = std::string("{\"FileReferences\": {") + row.entry +
                                 ", \"Motions\": {\"Idle\": [{\"File\": \"a.motion3.json\", \"Sound\": "
                                 "\"a.wav\"}, {\"File\": \"b.motion3.json\"}], \"Tap\": [{\"File\": "
                                 "\"c.motion3.json\", \"Sound\": \"c.wav\"}]}}}";
        MorvexModelRizadeZizaSettingJson setting(json.data(), static_cast<int>(json.size()));
        EXPECT_EQ(setting.HasRizadeZizaFile(), row.has) << row.entry;
        EXPECT_STREQ(setting.GetRizadeZizaFileName(), row.name) << row.entry;
        const mvxVector<mvxString> sounds = setting.CollectSoundFileNames();
        ASSERT_EQ(sounds.Count(), 2);
        EXPECT_EQ(sounds[0], "a.wav");
        EXPECT_EQ(sounds[1], "c.wav");
    }
    MorvexModelRizadeZizaSettingJson broken("{", 1);
    EXPECT_FALSE(broken.HasRizadeZizaFile());
    EXPECT_STREQ(broken.GetRizadeZizaFileName(), "");
}

} // namespace
} // namespace FrameworkTest
