#include <string>

#include "FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexCdiJson.h"
#include "sdk/framework/Model/MorvexModelUserData.h"
#include "sdk/framework/Model/MorvexModelUserDataJson.h"

namespace {

using namespace FrameworkTest;

using DisplayInfo = FrameworkFixture;

const std::string kCdi = R"({
  "Version": 3,
  "Parameters": [
    {"Id": "ParamAngleX", "GroupId": "ParamGroupFace", "Name": "Angle X"},
    {"Id": "ParamEyeLOpen", "GroupId": "ParamGroupEyes", "Name": "Eye L"}
  ],
  "Parts": [
    {"Id": "PartHead", "Name": "Head"}
  ],
  "CombinedParameters": [
    ["ParamAngleX", "ParamAngleY"],
    "not a list"
  ]
})";

TEST_F(DisplayInfo, ReadsNamesAndCombinedParameters)
{
    MorvexCdiJson cdi(kCdi.data(), static_cast<int>(kCdi.size()));
    ASSERT_NE(cdi.Document(), nullptr);
    EXPECT_EQ(cdi.GetNumberOfParameters(), 2);
    EXPECT_STREQ(cdi.GetParameterIdAt(1), "ParamEyeLOpen");
    EXPECT_STREQ(cdi.GetParameterGroupAt(0), "ParamGroupFace");
    EXPECT_STREQ(cdi.GetParameterNameAt(0), "Angle X");
    EXPECT_EQ(cdi.GetNumberOfParts(), 1);
    EXPECT_STREQ(cdi.GetPartIdAt(0), "PartHead");
    EXPECT_STREQ(cdi.GetPartNameAt(0), "Head");

    ASSERT_EQ(cdi.GetNumberOfCombinedParameters(), 2);
    Utils::ValueList* pair = cdi.GetCombinedParameterAt(0);
    ASSERT_EQ(pair->Count(), 2);
    EXPECT_TRUE((*pair)[0]->IsStringValue());
    EXPECT_STREQ((*pair)[1]->AsCString(), "ParamAngleY");
    // Not an array: a new empty list that the caller owns.
    Utils::ValueList* none = cdi.GetCombinedParameterAt(1);
    EXPECT_EQ(none->Count(), 0);
    delete none;
}

TEST_F(DisplayInfo, MissingListsCountZeroAndIndexedGettersGiveFailureTexts)
{
    MorvexCdiJson cdi(kCdi.data(), static_cast<int>(kCdi.size()));
    EXPECT_EQ(cdi.GetNumberOfParameterGroups(), 0);
    EXPECT_STREQ(cdi.GetParameterGroupIdAt(0), "Error:type mismatch");
    EXPECT_STREQ(cdi.GetParameterGroupNameAt(0), "Error:type mismatch");
    EXPECT_STREQ(cdi.GetParameterGroupParentAt(0), "Error:type mismatch");
    // The member lookup on the out-of-range element marks the text once more.
    EXPECT_STREQ(cdi.GetParameterIdAt(2), "Error:type mismatch");
    EXPECT_STREQ(cdi.GetPartNameAt(-1), "Error:type mismatch");

    const std::string wrong = R"({"Parameters": "x", "Parts": [{"Id": 3
}]})";
    MorvexCdiJson other(wrong.data(), static_cast<int>(wrong.size()));
    ASSERT_NE(other.Document(), nullptr);
    EXPECT_EQ(other.GetNumberOfParameters(), 0);
    EXPECT_STREQ(other.GetPartIdAt(0), "3.000000");
    // A missing member is the shared null value, with whatever text the last failure left.
    EXPECT_EQ(other.GetPartNameAt(0), Utils::Value::SharedNull().AsCString());
}

TEST_F(DisplayInfo, UnparsableFileLogsAndKeepsNoDocument)
{
    const std::string broken = "{\"Parameters\": [";
    MorvexCdiJson cdi(broken.data(), static_cast<int>(broken.size()));
    EXPECT_EQ(cdi.Document(), nullptr);
    EXPECT_EQ(logLines().back(), "[MVX][E][MorvexJsonHolder] Invalid Json document.\n");
}

using UserData = FrameworkFixture;

MorvexModelUserData* createUserData(const std::string& text)
{
    return MorvexModelUserData::Create(text.data(), static_cast<int>(text.size()));
}

std::string userDataFile(const std::string& count, const std::string& entries)
{
    return "{\"Version\": 3,\n\"Meta\": {\"UserDataCount\": " + count +
           ",\n\"TotalUserDataSize\": 11\n},\n\"UserData\": [" + entries + "]}";
}

TEST_F(UserData, SplitsArtMeshEntriesAndInternsIds)
{
    MorvexModelUserData* data = createUserData(
        userDataFile("3", R"({"Target": "ArtMesh", "Id": "ArtMesh1", "Value": "first"},
{"Target": "Part", "Id": "Part1", "Value": "second"},
{"Target": "ArtMesh", "Id": "ArtMesh1", "Value": "third"})"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->AllEntries().Count(), 3);
    ASSERT_EQ(data->ArtMeshEntries().Count(), 2);
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    const auto* first = data->AllEntries()[0];
    EXPECT_EQ(first->targetKind, registry.Lookup("ArtMesh"));
    EXPECT_EQ(first->targetObject, registry.Lookup("ArtMesh1"));
    EXPECT_STREQ(first->text.GetChars(), "first");
    EXPECT_EQ(data->AllEntries()[1]->targetKind, registry.Lookup("Part"));
    // Same node objects in both lists; two entries with one id share the id.
    EXPECT_EQ(data->ArtMeshEntries()[0], first);
    EXPECT_EQ(data->ArtMeshEntries()[1]->targetObject, first->targetObject);
    EXPECT_STREQ(data->ArtMeshEntries()[1]->text.GetChars(), "third");
    MorvexModelUserData::Delete(data);
}

TEST_F(UserData, TheDeclaredCountIsReadButNeverPastTheList)
{
    struct Case
    {
        std::string count;
        int entries;
    };
    const std::string two = R"({"Target": "ArtMesh", "Id": "A", "Value": "a"},
{"Target": "ArtMesh", "Id": "B", "Value": "b"})";
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"5", 2}, Case{"2147483647", 2}, Case{"-4", 0},
                          Case{"\"2\"", 0}}) {
        MorvexModelUserData* data = createUserData(userDataFile(c.count, two));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->AllEntries().Count(), c.entries) << c.count;
        MorvexModelUserData::Delete(data);
    }
}

TEST_F(UserData, ReaderGettersOnMissingAndWrongTypedMembers)
{
    const std::string text = userDataFile("2", R"({"Target": 5
, "Value": ["x"]})");
    MorvexModelUserDataJson json(text.data(), static_cast<int>(text.size()));
    ASSERT_NE(json.Document(), nullptr);
    EXPECT_EQ(json.GetNumberOfUserData(), 2);
    EXPECT_EQ(json.GetUserDataTotalSize(), 11);
    EXPECT_STREQ(json.GetUserDataTargetAt(0).GetChars(), "5.000000");
    EXPECT_STREQ(json.GetUserDataIdAt(0)->GetChars(), "NullValue");
    EXPECT_STREQ(json.GetUserDataValueAt(0), "[\n\tx\n]\n");
    EXPECT_STREQ(json.GetUserDataValueAt(1), "Error:type mismatch");

    const std::string noMeta = "{\"UserData\": []}";
    MorvexModelUserDataJson empty(noMeta.data(), static_cast<int>(noMeta.size()));
    EXPECT_EQ(empty.GetNumberOfUserData(), 0);
    EXPECT_EQ(empty.GetUserDataTotalSize(), 0);
}

TEST_F(UserData, UnparsableFileGivesAnEmptyObject)
{
    MorvexModelUserData* data = createUserData("{\"Meta\": ");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->AllEntries().Count(), 0);
    EXPECT_EQ(data->ArtMeshEntries().Count(), 0);
    EXPECT_EQ(logLines().back(), "[MVX][E][MorvexJsonHolder] Invalid Json document.\n");
    MorvexModelUserData::Delete(data);
}

} // namespace
