// The expression editor's rows over a writer-made live model: the state of a new row, the file
// value per blend, the live preview at the model's interface refresh, loading one of the model's
// expressions, clearing the rows, the search, the same-name check and the folder list.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ExpressionEditorFixture.h"
#include "support/CaptureLog.h"
#include "tracking/control/VexaloControlParameter.h"

namespace {

using namespace ExpressionEditorTest;

QStringList idsOf(const QList<QObject*>& objects)
{
    QStringList ids;
    for (QObject* object : objects)
        ids.append(qobject_cast<EditorItem*>(object)->parameterId());
    return ids;
}

class Editor : public EditorFixture
{
};

TEST_F(Editor, RowsFollowTheModelsParametersAndStartAsNeitherOutputNorChanged)
{
    EXPECT_EQ(idsOf(editor->editableParamList()), QStringList({"EdDefault", "EdUnit", "EdWide", "EdNew"}));
    EXPECT_EQ(idsOf(editor->physicsParamList()), QStringList({"EdHair"}));

    EditorItem* item = row("EdDefault");
    EXPECT_FALSE(item->isOutput());
    EXPECT_EQ(item->blendTypeIndex(), EditorItem::Overwrite);
    EXPECT_FLOAT_EQ(item->expressionValue(), 0.25f);
    EXPECT_FLOAT_EQ(item->fileValue(), 0.25f);
    EXPECT_EQ(item->name(), QStringLiteral("EdDefault"));
    EXPECT_FLOAT_EQ(item->min(), 0.0f);
    EXPECT_FLOAT_EQ(item->max(), 1.0f);
    EXPECT_EQ(item->keyCount(), 3);
    EXPECT_EQ(item->keyValues(), QVariantList({0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(row("EdUnit")->keyValues(), QVariantList());

    EXPECT_EQ(editor->fadeInMillisec(), 500);
    EXPECT_EQ(editor->fadeOutMillisec(), 500);
    EXPECT_EQ(editor->fadeInUserMillisec(), -1);
    EXPECT_EQ(editor->fadeOutUserMillisec(), -1);
    EXPECT_TRUE(editor->expPath().isEmpty());
    EXPECT_TRUE(editor->loadedFileName().isEmpty());
}

TEST_F(Editor, TheFileValueIsTheDifferenceToTheDefaultOnlyForAdd)
{
    EditorItem* item = row("EdDefault"); // default 0.25
    item->setExpressionValue(0.75f);
    EXPECT_FLOAT_EQ(item->fileValue(), 0.75f);
    QSignalSpy blends(item, &EditorItem::blendTypeIndexChanged);
    struct Case
    {
        int blend;
        float fileValue;
    };
    for (const Case& c : {Case{EditorItem::Add, 0.5f}, Case{EditorItem::Overwrite, 0.75f},
                          Case{EditorItem::Multiply, 0.75f}, Case{EditorItem::Add, 0.5f}}) {
        item->setBlendTypeIndex(c.blend);
        EXPECT_FLOAT_EQ(item->expressionValue(), 0.75f) << c.blend;
        EXPECT_FLOAT_EQ(item->fileValue(), c.fileValue) << c.blend;
    }
    // An unchanged write still tells the panel.
    item->setBlendTypeIndex(EditorItem::Add);
    EXPECT_EQ(blends.count(), 5);
}

TEST_F(Editor, AnOutputRowHoldsTheParameterAtEachRefreshAndLetsGoWhenUnticked)
{
    Framework::Parameter* unit = parameter("EdUnit");
    unit->setBaseValue(0.4f);
    refresh(2);
    ASSERT_FLOAT_EQ(unit->value(), 0.4f);
    EditorItem* item = row("EdUnit");
    QSignalSpy values(item, &EditorItem::paramValueChanged);
    item->setBlendTypeIndex(EditorItem::Multiply);
    item->setExpressionValue(2.0f);
    refresh(2);
    EXPECT_FALSE(unit->hasPrePhysicsValue()) << "a row that is not output writes nothing";
    EXPECT_EQ(values.count(), 0) << "an unchanged value is not told again";

    item->setIsOutput(true);
    refresh(2);
    EXPECT_FLOAT_EQ(unit->value(), 0.8f);
    EXPECT_FLOAT_EQ(item->paramValue(), 0.8f);
    ASSERT_EQ(values.count(), 1);
    EXPECT_FLOAT_EQ(values.last().at(0).toFloat(), 0.8f);
    refresh(3);
    EXPECT_EQ(values.count(), 1);

    // Add and overwrite, and a target outside the range held at its end.
    item->setBlendTypeIndex(EditorItem::Add); // file value 2 - 1
    refresh(2);
    EXPECT_FLOAT_EQ(unit->value(), 1.4f);
    item->setBlendTypeIndex(EditorItem::Overwrite);
    item->setExpressionValue(5.0f);
    refresh(2);
    EXPECT_FLOAT_EQ(unit->value(), 2.0f);

    item->setIsOutput(false);
    EXPECT_FALSE(unit->hasPrePhysicsValue());
    refresh(2);
    EXPECT_FLOAT_EQ(unit->value(), 0.4f);
}

TEST_F(Editor, LoadingAnExpressionTicksItsEditableRowsWithTheValuesTheModelRead)
{
    QSignalSpy paths(editor.get(), &ExpressionEditor::expPathChanged);
    row("EdNew")->setExpressionValue(0.5f);
    ASSERT_TRUE(editor->loadExpression(home("Smile.exp3.json")));
    EXPECT_EQ(paths.count(), 1);
    EXPECT_EQ(editor->expPath(), home("Smile.exp3.json"));
    EXPECT_EQ(editor->loadedFileName(), QStringLiteral("Smile.exp3.json"));
    EXPECT_EQ(editor->fadeInMillisec(), 300);
    EXPECT_EQ(editor->fadeOutMillisec(), 700);

    struct Case
    {
        const char* id;
        bool output;
        int blend;
        float value;
    };
    for (const Case& c : {Case{"EdDefault", true, EditorItem::Add, 0.75f}, Case{"EdUnit", true, EditorItem::Multiply, 0.5f},
                          Case{"EdWide", true, EditorItem::Overwrite, 2.0f}, Case{"EdNew", false, EditorItem::Overwrite, 0.5f},
                          Case{"EdHair", false, EditorItem::Overwrite, 0.0f}}) {
        SCOPED_TRACE(c.id);
        EditorItem* item = row(c.id);
        EXPECT_EQ(item->isOutput(), c.output);
        EXPECT_EQ(item->blendTypeIndex(), c.blend);
        EXPECT_FLOAT_EQ(item->expressionValue(), c.value);
    }
    EXPECT_FLOAT_EQ(row("EdDefault")->fileValue(), 0.5f);

    // A path the model does not have changes nothing.
    CaptureLog log;
    EXPECT_FALSE(editor->loadExpression(home("Missing.exp3.json")));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed load expression file!"));
    EXPECT_EQ(editor->expPath(), home("Smile.exp3.json"));
    EXPECT_EQ(paths.count(), 1);
}

TEST_F(Editor, ResettingUnticksTheEditableRowsAndClearsNameAndFades)
{
    ASSERT_TRUE(editor->loadExpression(home("Smile.exp3.json")));
    editor->setFileName(QStringLiteral("smile2"));
    editor->setFadeInUserMillisec(0);
    editor->setFadeOutUserMillisec(200);
    editor->setSearchKeyword(QStringLiteral("ed"));
    EditorItem* hair = row("EdHair");
    hair->setIsOutput(true);
    refresh(2);
    ASSERT_TRUE(parameter("EdDefault")->hasPrePhysicsValue());

    QSignalSpy userFades(editor.get(), &ExpressionEditor::fadeInUserMillisecChanged);
    editor->resetAllOutput();
    for (QObject* object : editor->editableParamList()) {
        auto* item = qobject_cast<EditorItem*>(object);
        SCOPED_TRACE(item->parameterId().toStdString());
        EXPECT_FALSE(item->isOutput());
        EXPECT_FLOAT_EQ(item->expressionValue(), item->defaultValue());
        EXPECT_FALSE(item->parameter()->hasPrePhysicsValue());
    }
    // The blend, the loaded expression, the search and the physics rows stay.
    EXPECT_EQ(row("EdUnit")->blendTypeIndex(), EditorItem::Multiply);
    EXPECT_TRUE(hair->isOutput());
    EXPECT_EQ(editor->expPath(), home("Smile.exp3.json"));
    EXPECT_EQ(editor->loadedFileName(), QStringLiteral("Smile.exp3.json"));
    EXPECT_EQ(editor->searchKeyword(), QStringLiteral("ed"));
    EXPECT_TRUE(editor->fileName().isEmpty());
    EXPECT_EQ(editor->fadeInMillisec(), 500);
    EXPECT_EQ(editor->fadeOutMillisec(), 500);
    EXPECT_EQ(editor->fadeInUserMillisec(), -1);
    EXPECT_EQ(editor->fadeOutUserMillisec(), -1);
    ASSERT_EQ(userFades.count(), 1);
    EXPECT_EQ(userFades.first().at(0).toInt(), -1);
}

TEST_F(Editor, TypedFadesReadMinusOneOnlyWhileEmpty)
{
    QSignalSpy changes(editor.get(), &ExpressionEditor::fadeInUserMillisecChanged);
    editor->setFadeInUserMillisec(0);
    EXPECT_EQ(editor->fadeInUserMillisec(), 0);
    editor->setFadeInUserMillisec(0);
    editor->setFadeInUserMillisec(-1);
    EXPECT_EQ(editor->fadeInUserMillisec(), -1);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(0).toInt(), -1);
    editor->setFadeOutUserMillisec(250);
    EXPECT_EQ(editor->fadeOutUserMillisec(), 250);
}

TEST_F(Editor, SearchIgnoresCaseAndBlanks)
{
    struct Case
    {
        QString keyword;
        QStringList editable;
        QStringList physics;
    };
    const QStringList all{"EdDefault", "EdUnit", "EdWide", "EdNew"};
    for (const Case& c : {Case{"eddef", {"EdDefault"}, {}}, Case{"EDDEF ", {"EdDefault"}, {}},
                          Case{" hair", {}, {"EdHair"}}, Case{"e", all, {"EdHair"}}, Case{"", all, {"EdHair"}},
                          Case{"   ", all, {"EdHair"}}, Case{"zzz", {}, {}}}) {
        SCOPED_TRACE(c.keyword.toStdString());
        editor->setSearchKeyword(c.keyword);
        EXPECT_EQ(idsOf(editor->filteredEditableParamList()), c.editable);
        EXPECT_EQ(idsOf(editor->filteredPhysicsParamList()), c.physics);
    }

    QSignalSpy keywords(editor.get(), &ExpressionEditor::searchKeywordChanged);
    QSignalSpy lists(editor.get(), &ExpressionEditor::filteredParamListChanged);
    editor->setSearchKeyword(QStringLiteral("zzz"));
    EXPECT_EQ(keywords.count() + lists.count(), 0);
    editor->setSearchKeyword(QStringLiteral("unit"));
    EXPECT_EQ(keywords.count(), 1);
    EXPECT_EQ(lists.count(), 1);
}

TEST_F(Editor, TheSameNameCountsOnlyInTheModelsOwnFolder)
{
    QSignalSpy checks(editor.get(), &ExpressionEditor::existsSameFileChanged);
    struct Case
    {
        QString name;
        bool exists;
    };
    for (const Case& c : {Case{"Smile", true}, Case{"Sub", false}, Case{"smile", false},
                          Case{"", false}}) {
        editor->setFileName(c.name);
        EXPECT_EQ(editor->existsSameFile(), c.exists) << c.name.toStdString();
    }
    EXPECT_EQ(checks.count(), 4);
}

TEST_F(Editor, TheFolderListWalksRealFoldersOnly)
{
    ASSERT_TRUE(QDir().mkpath(home("b/deep")));
    ASSERT_TRUE(QDir().mkpath(home("a")));
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(QDir(outside.path()).filePath("inner")));
    ASSERT_TRUE(QFile::link(outside.path(), home("linked")));
    // A link back to the model's own folder would make the walk endless.
    ASSERT_TRUE(QFile::link(homePath, home("b/loop")));
    EXPECT_EQ(editor->directoryList(),
              QStringList({"modelA", "modelA/a", "modelA/b", "modelA/b/deep", "modelA/expressions"}));

    // Nine levels below the model folder: the list stops at eight.
    QString chain = home("a");
    for (int level = 2; level <= 9; ++level)
        chain += QStringLiteral("/l%1").arg(level);
    ASSERT_TRUE(QDir().mkpath(chain));
    const QStringList deep = editor->directoryList();
    EXPECT_TRUE(deep.contains("modelA/a/l2/l3/l4/l5/l6/l7/l8"));
    EXPECT_FALSE(deep.contains("modelA/a/l2/l3/l4/l5/l6/l7/l8/l9"));

    // At most a thousand folders below it.
    for (int i = 0; i < ExpressionEditor::maxDirectoryCount + 5; ++i)
        ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("many/f%1").arg(i))));
    const QStringList many = editor->directoryList();
    ASSERT_EQ(many.size(), ExpressionEditor::maxDirectoryCount + 1);
    EXPECT_EQ(many.first(), QStringLiteral("modelA"));
}

TEST_F(Editor, AnEditorThatGoesWhilePreviewingLetsTheParametersGo)
{
    row("EdWide")->setIsOutput(true);
    row("EdWide")->setExpressionValue(3.0f);
    refresh(2);
    ASSERT_TRUE(parameter("EdWide")->hasPrePhysicsValue());
    editor.reset();
    EXPECT_FALSE(parameter("EdWide")->hasPrePhysicsValue());
    refresh(2);
}

TEST_F(Editor, WithoutItsModelTheEditorKeepsStillAndTheRowsReadNeutral)
{
    EditorItem* item = row("EdDefault");
    QPointer<EditorItem> guard(item);
    item->setIsOutput(true);
    delete scene;
    scene = nullptr;
    ASSERT_TRUE(guard);
    EXPECT_EQ(item->name(), QString());
    EXPECT_FLOAT_EQ(item->paramValue(), 0.0f);
    EXPECT_EQ(item->keyValues(), QVariantList());
    editor->resetAllOutput();
    EXPECT_TRUE(item->isOutput()) << "without a model nothing is reset";
    EXPECT_TRUE(editor->directoryList().isEmpty());
    EXPECT_FALSE(editor->loadExpression(home("Smile.exp3.json")));
    EXPECT_FALSE(editor->createExpFile(QStringLiteral("modelA/x.exp3.json")));
    EXPECT_FALSE(editor->overwriteExpFile());
}

} // namespace
