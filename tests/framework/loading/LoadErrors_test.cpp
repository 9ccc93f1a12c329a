#include <gtest/gtest.h>

#include "framework/loading/LoadErrors.h"

namespace {

using namespace Vexalo::Morvex::Framework::Ex;

FileErrorType errorValue(int n)
{
    return static_cast<FileErrorType>(n);
}

FileType fileValue(int n)
{
    return static_cast<FileType>(n);
}

TEST(LoadErrorTexts, EveryErrorValueHasItsText)
{
    const std::pair<int, const char*> table[] = {
        {0, "None"},           {1, "NotExists"},       {2, "Empty"},
        {3, "FailedToOpen"},   {4, "FailedToFound"},   {5, "InvalidJson"},
        {6, "InvalidMoc"},     {7, "InvalidMocVersion"}, {8, "InvalidTexture"},
        {9, "Unknown Error!"}, {10, "Unknown Error!"}, {11, "Unknown Error!"},
        {12, "NoPath"},        {13, "Unknown Error!"}, {14, "Unknown Error!"},
        {15, "Unknown Error!"}, {16, "NotImpl"},        {17, "TooLarge"},
        {18, "TooManyEntries"}, {19, "CompressionRatio"}, {20, "Damaged"},
        {21, "OverBudget"},    {22, "Cancelled"},      {23, "Unknown Error!"},
        {1000, "Unknown Error!"}, {-1, "Unknown Error!"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(toString(errorValue(value)), text) << value;
}

TEST(LoadErrorTexts, EveryFileKindHasItsText)
{
    const std::pair<int, const char*> table[] = {
        {0, "Unknown"},       {1, "ModelJson"},   {2, "Moc"},        {3, "Texture"},
        {4, "Physics"},       {5, "Pose"},        {6, "Motion"},     {7, "Expression"},
        {8, "VedoveRazo"},    {9, "DisplayInfo"}, {10, "UserData"},  {11, "VizaJson"},
        {12, "Icon"},         {13, "GeneralImage"}, {14, "GeneralAnimationImage"},
        {15, "GeneralAnimationDir"}, {16, "Unknown!!"}, {99, "Unknown!!"}, {-3, "Unknown!!"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(toString(fileValue(value)), text) << value;
    EXPECT_EQ(toString(FileType::Script), "Unknown!!");
}

TEST(LoadErrorTexts, RecordIsThreeLinesWithOptionalMessage)
{
    struct Case
    {
        FileErrorInfo record;
        const char* text;
    } table[] = {
        {{"", FileErrorType::Empty, FileType::Moc, ""}, "error:Empty \nfile:Moc \npath:"},
        {{"model/a.moc3", FileErrorType::InvalidMoc, FileType::Moc, "csmMocConsistency"},
         "error:InvalidMoc(csmMocConsistency) \nfile:Moc \npath:model/a.moc3"},
        {{"/x/\xE9\xA1\x94.png", FileErrorType::InvalidImage, FileType::GeneralImage, ""},
         "error:Unknown Error! \nfile:GeneralImage \npath:/x/\xE9\xA1\x94.png"},
        {{"p", FileErrorType::Unexpected, fileValue(20), ""}, "error:Unknown Error! \nfile:Unknown!! \npath:p"},
    };
    for (const auto& c : table)
        EXPECT_EQ(c.record.toString(), c.text);
}

TEST(LoadErrorTexts, EntryTextsKeepTheDetailAndThePathAsGiven)
{
    const std::string oddPath("C:/m/\xff\x01 a\tb.moc3\n");
    struct Case
    {
        FileErrorInfo entry;
        std::string text;
    } table[] = {
        {{"C:/m/a.moc3", errorValue(6), fileValue(2), ""}, "error:InvalidMoc \nfile:Moc \npath:C:/m/a.moc3"},
        {{"C:/m/a.moc3", errorValue(6), fileValue(2), "  "}, "error:InvalidMoc(  ) \nfile:Moc \npath:C:/m/a.moc3"},
        {{"x", errorValue(9), fileValue(16), ""}, "error:Unknown Error! \nfile:Unknown!! \npath:x"},
        {{oddPath, errorValue(16), fileValue(0), ""}, "error:NotImpl \nfile:Unknown \npath:" + oddPath},
    };
    for (const auto& c : table)
        EXPECT_EQ(formatLoadErrorEntry(c.entry), c.text);
    // A list's summary is its first entry's text.
    ModelLoadError three;
    for (const auto& c : table)
        three.errors.push_back(c.entry);
    three.errors.resize(3);
    EXPECT_EQ(formatLoadErrors(three), table[0].text + "and 3 errors!");
}

TEST(LoadErrorTexts, WholeErrorWritesTheFirstRecordAndCountsTheRest)
{
    ModelLoadError none;
    EXPECT_EQ(formatLoadErrors(none), "");

    ModelLoadError one;
    one.append("a.model3.json", FileErrorType::FailedToFound, FileType::ModelJson);
    EXPECT_EQ(formatLoadErrors(one), "error:FailedToFound \nfile:ModelJson \npath:a.model3.json");

    ModelLoadError two = one;
    two.append("secret.moc3", FileErrorType::InvalidMoc, FileType::Moc, "never shown");
    EXPECT_EQ(formatLoadErrors(two), "error:FailedToFound \nfile:ModelJson \npath:a.model3.jsonand 2 errors!");

    ImageLoadError twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append("f" + std::to_string(i), FileErrorType::Empty, FileType::GeneralAnimationDir);
    EXPECT_EQ(formatLoadErrors(twelve), "error:Empty \nfile:GeneralAnimationDir \npath:f0and 12 errors!");
}

TEST(LoadErrors, AppendKeepsEveryRecordInOrder)
{
    GeneralFileError error;
    error.append("a", FileErrorType::Empty, FileType::Texture);
    error.append("a", FileErrorType::Empty, FileType::Texture);
    error.append("b", FileErrorType::NotImpl, FileType::Unknown, "m");
    ASSERT_EQ(error.errors.size(), 3u);
    EXPECT_EQ(error.errors[0], error.errors[1]);
    EXPECT_EQ(error.errors[2], (FileErrorInfo{"b", FileErrorType::NotImpl, FileType::Unknown, "m"}));
}

TEST(LoadErrors, EachKindAcceptsItsFileKinds)
{
    const ModelLoadError model;
    const ImageLoadError image;
    const UnknownLoadError unknown;
    const GeneralFileError general;
    for (int file = -2; file <= 20; ++file) {
        EXPECT_EQ(model.acceptsFileType(fileValue(file)), file >= 1 && file <= 3) << file;
        EXPECT_EQ(image.acceptsFileType(fileValue(file)), file >= 13 && file <= 15) << file;
        EXPECT_EQ(unknown.acceptsFileType(fileValue(file)), file == 0) << file;
        EXPECT_TRUE(general.acceptsFileType(fileValue(file))) << file;
    }
    // Through the base, the kind of the object decides.
    const GeneralFileError& asBase = image;
    EXPECT_FALSE(asBase.acceptsFileType(FileType::Icon));
    EXPECT_TRUE(asBase.acceptsFileType(FileType::GeneralAnimationImage));
}

TEST(LoadErrors, CopyFromAnotherKindTakesTheRecordsAndTheNewKind)
{
    GeneralFileError general;
    general.append("x", FileErrorType::Unexpected, FileType::ModelJson);
    const ModelLoadError model(general);
    EXPECT_EQ(model.errors, general.errors);
    EXPECT_FALSE(model.acceptsFileType(FileType::Unknown));

    const ImageLoadError image(model);
    EXPECT_EQ(image.errors, general.errors);
    EXPECT_TRUE(image.acceptsFileType(FileType::GeneralImage));

    // Deep copies: changing the source leaves the copy as it was.
    general.errors.front().path = "changed";
    EXPECT_EQ(model.errors.front().path, "x");

    ModelLoadError moved(std::move(general));
    EXPECT_EQ(moved.errors.front().path, "changed");
}

TEST(LoadErrors, AnyLoadErrorKeepsItsAlternativeAndFormatsAsIt)
{
    ModelLoadError model;
    model.append("m.model3.json", FileErrorType::InvalidJson, FileType::ModelJson);
    AnyLoadError any = model;
    const AnyLoadError copy = any;
    ASSERT_EQ(copy.index(), 1u);
    EXPECT_EQ(std::get<ModelLoadError>(copy).errors, model.errors);
    EXPECT_EQ(formatLoadErrors(copy), formatLoadErrors(model));

    AnyLoadError moved = std::move(any);
    EXPECT_EQ(moved.index(), 1u);

    ImageLoadError image;
    image.append("i.gif", FileErrorType::InvalidImage, FileType::GeneralImage);
    EXPECT_EQ(AnyLoadError(image).index(), 2u);
    EXPECT_EQ(AnyLoadError(UnknownLoadError()).index(), 0u);
    EXPECT_EQ(formatLoadErrors(AnyLoadError(image)), "error:Unknown Error! \nfile:GeneralImage \npath:i.gif");
}

TEST(LoadErrors, VariantWithoutValueRaisesBadVariantAccess)
{
    struct Throws
    {
        Throws() = default;
        Throws(const Throws&) { throw 1; }
        operator UnknownLoadError() const { throw 1; }
    };
    AnyLoadError any = ModelLoadError();
    try {
        any.emplace<UnknownLoadError>(Throws());
    } catch (int) {
    }
    ASSERT_TRUE(any.valueless_by_exception());
    EXPECT_THROW(formatLoadErrors(any), std::bad_variant_access);
}

} // namespace
