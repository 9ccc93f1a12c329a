// The expression list and its context on the demo character with added files: every role of
// every row, writes handed to the actions and coming back as one row change, the rebuilds, the
// editor made for each model, the shortcut filter, opening an expression in the editor, adding
// by dialog and by dropped URL, and removing.
#include "MotionListFixture.h"
#include "framework/model/Expression.h"
#include "framework/model/Parameter.h"
#include "qml/motion/EditorItem.h"
#include "qml/motion/ExpressionContext.h"
#include "qml/motion/ExpressionEditor.h"
#include "qml/motion/ExpressionList.h"
#include "support/CaptureLog.h"

namespace {

using namespace MotionListTest;
using namespace std::chrono_literals;
using Viza::Qml::EditorItem;
using Viza::Qml::ExpressionContext;
using Viza::Qml::ExpressionEditor;
using Viza::Qml::ExpressionList;
using Role = ExpressionList::Role;

class ExpressionContextTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        context = std::make_unique<ExpressionContext>(scene, model);
    }
    void TearDown() override
    {
        context.reset();
        ListFixture::TearDown();
    }

    ExpressionList* list() const { return context->expressionList(); }
    QVariant at(int row, int role) const { return list()->data(list()->index(row), role); }
    bool write(int row, const QVariant& value, int role) { return list()->setData(list()->index(row), value, role); }
    ExpressionAction* added()
    {
        ExpressionAction* action = model->addExpression(outside.filePath("Wink.exp3.json"));
        EXPECT_NE(action, nullptr);
        return action;
    }
    QList<bool> actives() const
    {
        QList<bool> on;
        for (ExpressionAction* action : model->expressionActions())
            on.append(action->isActive());
        return on;
    }

    std::unique_ptr<ExpressionContext> context;
};

TEST_F(ExpressionContextTest, TheRoleNamesAreTheFifteenOfTheTable)
{
    const QHash<int, QByteArray> expected{
        {0, "display"},       {256, "path"},        {257, "relativeFile"},      {258, "originIndex"},
        {259, "keySequence"}, {260, "displayName"}, {261, "expActive"},         {262, "modelJsonIndex"},
        {263, "key"},         {264, "duplicate"},   {265, "backgroundEnabled"}, {266, "fadeIn"},
        {267, "fadeOut"},     {268, "toggle"},      {269, "isExclusiveGroup"},
    };
    EXPECT_EQ(list()->roleNames(), expected);
    EXPECT_EQ(context->objectName(), QStringLiteral("Expressions"));
    EXPECT_EQ(list()->objectName(), QStringLiteral("Expression List"));
    EXPECT_EQ(context->expressions(), list());
}

TEST_F(ExpressionContextTest, EveryRowReadsItsActionTriggerAndModel)
{
    ASSERT_NE(added(), nullptr);
    ASSERT_EQ(list()->rowCount(), 4) << "the add rebuilt the list through the scene";
    model->expressionActionAt(2)->setName(QStringLiteral("Grr"));
    // The demo's own files set the fades their own way; the added one says 250 and 750 ms.
    struct Case
    {
        const char* file;
        const char* relative;
        const char* name;
        bool fromModelFile;
    };
    const Case cases[] = {
        {"Smile.exp3.json", "expressions/Smile.exp3.json", "Smile", true},
        {"Surprised.exp3.json", "expressions/Surprised.exp3.json", "Surprised", true},
        {"Angry.exp3.json", "expressions/Angry.exp3.json", "Grr", true},
        {"Wink.exp3.json", "Wink.exp3.json", "Wink", false},
    };
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.file);
        ExpressionAction* action = model->expressionActions().at(row);
        EXPECT_EQ(list()->actionAt(row), action);
        EXPECT_EQ(at(row, Role::DisplayRole).toString(), c.file);
        EXPECT_EQ(at(row, Role::PathRole).toString(), home(c.relative));
        EXPECT_EQ(at(row, Role::RelativeFileRole).toString(), c.relative);
        EXPECT_EQ(at(row, Role::OriginIndexRole).toInt(), row);
        EXPECT_EQ(at(row, Role::KeySequenceRole).toString(), QString());
        EXPECT_EQ(at(row, Role::KeyRole).toString(), QString());
        EXPECT_EQ(at(row, Role::DisplayNameRole).toString(), c.name);
        EXPECT_EQ(at(row, Role::ExpActiveRole), QVariant(false));
        EXPECT_EQ(at(row, Role::ModelJsonIndexRole).toInt(), c.fromModelFile ? row : -1);
        EXPECT_EQ(at(row, Role::BackgroundEnabledRole), QVariant(action->trigger()->backgroundEnabled()));
        EXPECT_EQ(at(row, Role::FadeInRole), QVariant::fromValue<qint64>(action->fadeIn().count()));
        EXPECT_EQ(at(row, Role::FadeOutRole), QVariant::fromValue<qint64>(action->fadeOut().count()));
        EXPECT_EQ(at(row, Role::ToggleRole), QVariant(true));
        EXPECT_EQ(at(row, Role::IsExclusiveGroupRole), QVariant(false));
    }
    EXPECT_EQ(at(3, Role::FadeInRole), QVariant::fromValue<qint64>(250));
    EXPECT_EQ(at(3, Role::FadeOutRole), QVariant::fromValue<qint64>(750));

    CaptureLog log;
    EXPECT_FALSE(at(0, 300).isValid());
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown role in ExpressionList: 300"));
    for (int row : {-1, 4, 1000}) {
        EXPECT_FALSE(at(row, Role::PathRole).isValid()) << row;
        EXPECT_FALSE(list()->setData(list()->index(row, 0), true, Role::ExpActiveRole)) << row;
    }
}

TEST_F(ExpressionContextTest, WritesReachTheActionsAndComeBackAsOneChangeOfThatRowAndRole)
{
    struct Case
    {
        int role;
        QVariant value;
        QVariant readBack;
    };
    const Case cases[] = {
        {Role::DisplayNameRole, QStringLiteral("Grin"), QStringLiteral("Grin")},
        {Role::FadeInRole, 120, QVariant::fromValue<qint64>(120)},
        {Role::FadeOutRole, 80.0, QVariant::fromValue<qint64>(80)},
        {Role::KeyRole, QStringLiteral("Alt+1"), QStringLiteral("Alt+1")},
        {Role::BackgroundEnabledRole, false, false},
        {Role::ToggleRole, false, false},
        {Role::IsExclusiveGroupRole, true, true},
        {Role::ExpActiveRole, true, true},
    };
    const int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
        ASSERT_TRUE(write(row, c.value, c.role));
        EXPECT_EQ(at(row, c.role), c.readBack);
        const bool hotkey = c.role == Role::KeyRole;
        QList<int> roles;
        for (const QList<QVariant>& change : changes) {
            EXPECT_EQ(change.at(0).toModelIndex().row(), row);
            EXPECT_EQ(change.at(1).toModelIndex().row(), row);
            const auto changed = change.at(2).value<QList<int>>();
            ASSERT_EQ(changed.size(), 1);
            roles.append(changed.first());
        }
        std::sort(roles.begin(), roles.end());
        // A new key may also end or begin a duplicate, which is told on its own role.
        if (hotkey)
            roles.removeAll(int(Role::DuplicateRole));
        EXPECT_EQ(roles, hotkey ? QList<int>({Role::KeySequenceRole, Role::KeyRole}) : QList<int>({c.role}));
        changes.clear();
        EXPECT_FALSE(write(row, c.readBack, c.role));
        EXPECT_TRUE(changes.isEmpty());
    }
    ExpressionAction* smile = model->expressionActionAt(row);
    EXPECT_EQ(smile->storedFadeIn(), 120ms);
    EXPECT_EQ(smile->storedFadeOut(), 80ms);
    EXPECT_TRUE(model->expressionIsExclusiveGroup(smile->key()));
    EXPECT_EQ(at(row, Role::KeySequenceRole), at(row, Role::KeyRole));

    // An active expression is not started again.
    QSignalSpy switched(smile, &ExpressionAction::activeChanged);
    EXPECT_FALSE(write(row, true, Role::ExpActiveRole));
    EXPECT_TRUE(switched.isEmpty());
    ASSERT_TRUE(write(row, false, Role::ExpActiveRole));
    EXPECT_FALSE(smile->isActive());

    // The empty key removes the hotkey, through either role.
    ASSERT_TRUE(write(row, QString(), Role::KeySequenceRole));
    EXPECT_EQ(smile->trigger()->keyCombination().toCombined(), int(Qt::Key_unknown));
    EXPECT_EQ(at(row, Role::KeyRole).toString(), QString());

    // Refused: negative fades, fades that are no number, read-only roles.
    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(write(row, -5, Role::FadeInRole));
    EXPECT_FALSE(write(row, QStringLiteral("later"), Role::FadeOutRole));
    for (int role : {int(Role::DisplayRole), int(Role::PathRole), int(Role::RelativeFileRole),
                     int(Role::OriginIndexRole), int(Role::ModelJsonIndexRole), int(Role::DuplicateRole), 300})
        EXPECT_FALSE(write(row, 7, role)) << role;
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(smile->storedFadeIn(), 120ms);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ExpressionContextTest, TheListIsRebuiltForItsOwnModelOnlyAndTellsOfANewModel)
{
    Model* other = load("Other");
    ASSERT_NE(other, nullptr);
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);
    QSignalSpy models(list(), &ExpressionList::modelChanged);

    ASSERT_NE(other->addExpression(outside.filePath("Wink.exp3.json")), nullptr);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_NE(added(), nullptr);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(list()->rowCount(), 4);

    context->resetExpressions();
    EXPECT_EQ(resets.count(), 2);

    context->setModel(model);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(models.count(), 0);
    context->setModel(other);
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(models.count(), 1);
    EXPECT_EQ(at(0, Role::PathRole).toString(), folder.filePath("Other/expressions/Smile.exp3.json"));

    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
    model->expressionActionAt(0)->setActive(true);
    EXPECT_TRUE(changes.isEmpty()) << "the old model's actions no longer reach the rows";
}

TEST_F(ExpressionContextTest, EachModelGetsItsOwnEditorAndTheOldOneLetsGoOfItsModel)
{
    QPointer<ExpressionEditor> first = context->editor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->model(), model);
    EXPECT_EQ(context->property("editor").value<QObject*>(), first.data());

    // A ticked row of the first editor previews on the first model until the editor goes.
    auto* row = qobject_cast<EditorItem*>(first->editableParamList().first());
    ASSERT_NE(row, nullptr);
    Framework::Parameter* parameter = model->parameter(row->parameterId());
    ASSERT_NE(parameter, nullptr);
    row->setIsOutput(true);
    frames(model, 2);
    ASSERT_TRUE(parameter->hasPrePhysicsValue());

    QSignalSpy editors(context.get(), &ExpressionContext::editorChanged);
    Model* other = load("Other");
    context->setModel(other);
    EXPECT_EQ(editors.count(), 1);
    ASSERT_NE(context->editor(), nullptr);
    EXPECT_NE(context->editor(), first.data());
    EXPECT_EQ(context->editor()->model(), other);
    EXPECT_FALSE(parameter->hasPrePhysicsValue()) << "the old editor's preview is lifted";
    EXPECT_EQ(first->parent(), nullptr);
    deliverDeletes();
    EXPECT_TRUE(first.isNull());

    // Another participant's model: an editor all the same, an empty list, its name.
    Model* third = load("Other");
    ASSERT_NE(third, nullptr);
    third->setupCollaborationModel(4, QMatrix4x4());
    CaptureLog log;
    context->setModel(third);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to reset other user expressions!!"));
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(context->modelName(), third->displayName());
    ASSERT_NE(context->editor(), nullptr);
    EXPECT_EQ(context->editor()->model(), third);

    // No model: no editor, once the old one is gone.
    QPointer<ExpressionEditor> last = context->editor();
    context->setModel(nullptr);
    EXPECT_EQ(editors.count(), 3);
    EXPECT_EQ(context->editor(), nullptr);
    EXPECT_EQ(context->property("editor").value<QObject*>(), nullptr);
    deliverDeletes();
    EXPECT_TRUE(last.isNull());
}

// An editor with its panel open is the user's unsaved work: following another model keeps it,
// rows and previews as they were, and it comes back with its model; the window's closing
// question names every such model, and discarding ends them all.
TEST_F(ExpressionContextTest, AnOpenEditorStaysWithItsModelUntilItsEditsAreDiscarded)
{
    QPointer<ExpressionEditor> first = context->editor();
    ASSERT_NE(first, nullptr);
    auto* row = qobject_cast<EditorItem*>(first->editableParamList().first());
    ASSERT_NE(row, nullptr);
    Framework::Parameter* parameter = model->parameter(row->parameterId());
    ASSERT_NE(parameter, nullptr);
    QSignalSpy names(context.get(), &ExpressionContext::editedModelNamesChanged);
    context->setEditingName(QStringLiteral("Smile"));
    context->setEditing(true);
    EXPECT_EQ(context->editedModelNames(), QStringList{model->displayName()});
    row->setIsOutput(true);
    frames(model, 2);
    ASSERT_TRUE(parameter->hasPrePhysicsValue());

    Model* other = load("Other");
    context->setModel(other);
    EXPECT_FALSE(context->editing());
    EXPECT_TRUE(context->editingName().isEmpty());
    ASSERT_NE(context->editor(), nullptr);
    EXPECT_NE(context->editor(), first.data());
    deliverDeletes();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(row->isOutput());
    frames(model, 2);
    EXPECT_TRUE(parameter->hasPrePhysicsValue()) << "the kept edit still shows on its model";
    EXPECT_EQ(context->editedModelNames(), QStringList{model->displayName()});

    // The other model's editor opens too; both are named, the current one first.
    QPointer<ExpressionEditor> second = context->editor();
    context->setEditing(true);
    EXPECT_EQ(context->editedModelNames(), (QStringList{other->displayName(), model->displayName()}));

    // Back to the first: its own editor, ticked row and name; the second waits in turn.
    context->setModel(model);
    EXPECT_EQ(context->editor(), first.data());
    EXPECT_TRUE(context->editing());
    EXPECT_EQ(context->editingName(), QStringLiteral("Smile"));
    EXPECT_TRUE(row->isOutput());
    deliverDeletes();
    EXPECT_FALSE(second.isNull());
    EXPECT_GE(names.count(), 3);

    // Discarding drops every edit: the previews are lifted and the other model's editor goes.
    context->discardEdits();
    EXPECT_FALSE(context->editing());
    EXPECT_TRUE(context->editedModelNames().isEmpty());
    EXPECT_FALSE(row->isOutput());
    EXPECT_EQ(context->editor(), first.data());
    frames(model, 2);
    EXPECT_FALSE(parameter->hasPrePhysicsValue());
    deliverDeletes();
    EXPECT_TRUE(second.isNull());

    // A closed panel keeps nothing: the next switch lets the editor go as before.
    context->setModel(other);
    deliverDeletes();
    EXPECT_TRUE(first.isNull());
}

TEST_F(ExpressionContextTest, AKeptEditorGoesWithItsModel)
{
    Model* other = load("Other");
    context->setModel(other);
    QPointer<ExpressionEditor> kept = context->editor();
    context->setEditing(true);
    context->setModel(model);
    EXPECT_EQ(context->editedModelNames(), QStringList{other->displayName()});
    scene->removeModelById(other->id());
    deliverDeletes();
    deliverDeletes();
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(context->editedModelNames().isEmpty());
    context->discardEdits();
}

TEST_F(ExpressionContextTest, TheShortcutFilterIsTheWindowsAndClearedByEveryNewModel)
{
    QSignalSpy flags(context.get(), &ExpressionContext::onlyShortcutChanged);
    context->setOnlyShortcut(true);
    context->setOnlyShortcut(true);
    EXPECT_TRUE(context->onlyShortcut());
    EXPECT_EQ(flags.count(), 2) << "every write is told";
    context->setModel(load("Other"));
    EXPECT_FALSE(context->onlyShortcut());
    ASSERT_EQ(flags.count(), 3);
    EXPECT_EQ(flags.last().at(0).toBool(), false);
}

TEST_F(ExpressionContextTest, OpeningAnExpressionInTheEditorTurnsEveryExpressionOffFirst)
{
    model->expressionActionAt(0)->setActive(true);
    model->expressionActionAt(2)->setActive(true);
    ASSERT_EQ(actives(), QList<bool>({true, false, true}));
    const QString surprised = home("expressions/Surprised.exp3.json");
    EXPECT_TRUE(context->editExpression(surprised));
    EXPECT_EQ(actives(), QList<bool>({false, false, false}));
    EXPECT_EQ(context->editor()->expPath(), surprised);

    // Also when the editor cannot load the path.
    model->expressionActionAt(1)->setActive(true);
    CaptureLog log;
    EXPECT_FALSE(context->editExpression(home("expressions/Missing.exp3.json")));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed load expression file!"));
    EXPECT_EQ(actives(), QList<bool>({false, false, false}));
    EXPECT_EQ(context->editor()->expPath(), surprised);
}

TEST_F(ExpressionContextTest, TheClearKeyIsTheModelsCommand)
{
    auto* clear = model->findChild<ClearExpressionAction*>();
    ASSERT_NE(clear, nullptr);
    Viza::Qml::ShortcutItem* item = context->clearKeyItem();
    ASSERT_NE(item, nullptr);
    QSignalSpy keys(context.get(), &ExpressionContext::clearKeyChanged);
    item->setKey(QStringLiteral("Ctrl+0"));
    EXPECT_EQ(clear->trigger()->keyCombinationString(), QStringLiteral("Ctrl+0"));
    EXPECT_EQ(keys.count(), 1);

    model->expressionActionAt(1)->setActive(true);
    QSignalSpy clears(clear, &Action::triggered);
    EXPECT_TRUE(context->clearExpressions());
    EXPECT_EQ(clears.count(), 1);
    EXPECT_EQ(actives(), QList<bool>({false, false, false}));

    context->setModel(load("Other"));
    EXPECT_NE(context->clearKeyItem(), item);
    EXPECT_EQ(context->clearKeyItem()->key(), QString());
}

TEST_F(ExpressionContextTest, WithoutAModelNothingIsListedAndNothingCanBeAdded)
{
    dialogAnswer = outside.filePath("Wink.exp3.json");
    ExpressionContext empty(scene, nullptr);
    EXPECT_EQ(empty.expressionList()->rowCount(), 0);
    EXPECT_EQ(empty.modelName(), QString());
    EXPECT_EQ(empty.clearKeyItem(), nullptr);
    EXPECT_EQ(empty.editor(), nullptr);
    EXPECT_TRUE(empty.clearExpressions());
    EXPECT_FALSE(empty.addExpression());
    EXPECT_FALSE(empty.addExpression(QUrl::fromLocalFile(dialogAnswer)));
    EXPECT_FALSE(empty.removeExpression(home("expressions/Smile.exp3.json")));
    EXPECT_FALSE(empty.editExpression(home("expressions/Smile.exp3.json")));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(model->expressionCount(), 3);
}

TEST_F(ExpressionContextTest, AddingByDialogAndByUrl)
{
    Settings* settings = core->settings();
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);
    dialogAnswer.clear();
    EXPECT_FALSE(context->addExpression());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Open Expression file"));
    EXPECT_EQ(QDir(dialogs[0].folder), QDir(model->homeDir()));

    dialogAnswer = outside.filePath("Wink.exp3.json");
    EXPECT_TRUE(context->addExpression());
    EXPECT_EQ(QDir(settings->lastOpenedDir()), QDir(outside.path()));
    EXPECT_EQ(list()->rowCount(), 4);
    EXPECT_TRUE(context->addExpression());
    EXPECT_EQ(QDir(dialogs[2].folder), QDir(outside.path()));
    EXPECT_EQ(list()->rowCount(), 4) << "the same file twice gives no new row";
    EXPECT_EQ(resets.count(), 1);

    // A file the model refuses: gone by the time it is added.
    dialogAnswer = outside.filePath("Missing.exp3.json");
    EXPECT_FALSE(context->addExpression());
    EXPECT_EQ(boxTexts(), QStringList({"Error: [X000]Failed to add expression."}));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);

    // Dropped: only local expression files.
    settings->setLastOpenedDir(folder.path());
    QDir(outside.path()).mkpath("Folder.exp3.json");
    ASSERT_TRUE(writeFile(outside.filePath("Wave.motion3.json.txt"), winkExpression()));
    for (const QUrl& url : {QUrl::fromLocalFile(outside.filePath("Wave.motion3.json")),
                            QUrl::fromLocalFile(outside.filePath("Folder.exp3.json")),
                            QUrl::fromLocalFile(outside.filePath("Wave.motion3.json.txt")),
                            QUrl(QStringLiteral("http://example.invalid/Wink.exp3.json")),
                            QUrl(QStringLiteral("file://fileserver/share/Wink.exp3.json")),
                            QUrl::fromLocalFile(outside.filePath("Missing.exp3.json"))}) {
        SCOPED_TRACE(url.toString().toStdString());
        boxes.clear();
        EXPECT_FALSE(context->addExpression(url));
        EXPECT_EQ(boxTexts(), QStringList({"Error: [X000]Failed to add expression url."}));
    }
    boxes.clear();
    EXPECT_FALSE(context->addExpression(QUrl()));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(list()->rowCount(), 4);

    // A different file named like one the model has is added beside it; the model's stays.
    const QString wink = home("Wink.exp3.json");
    const QByteArray ownWink = readFile(wink);
    ASSERT_TRUE(writeFile(outside.filePath("other/Wink.exp3.json"), readFile(home("expressions/Angry.exp3.json"))));
    EXPECT_TRUE(context->addExpression(QUrl::fromLocalFile(outside.filePath("other/Wink.exp3.json"))));
    EXPECT_EQ(readFile(wink), ownWink);
    EXPECT_EQ(readFile(home("Wink (2).exp3.json")), readFile(home("expressions/Angry.exp3.json")));
    ASSERT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(at(4, Role::DisplayNameRole).toString(), QStringLiteral("Wink (2)"));
    EXPECT_EQ(QDir(settings->lastOpenedDir()), QDir(folder.path())) << "a drop leaves the dialog's folder";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ExpressionContextTest, RemovingRebuildsTheListAndDropsTheEntry)
{
    ExpressionAction* wink = added();
    ASSERT_NE(wink, nullptr);
    const QString path = wink->path();
    ASSERT_TRUE(live()->hasExpressionProperty("Wink.exp3.json"));
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);
    EXPECT_TRUE(context->removeExpression(path));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(list()->rowCount(), 3);
    EXPECT_FALSE(live()->hasExpressionProperty("Wink.exp3.json"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(context->removeExpression(path));
    EXPECT_EQ(resets.count(), 1);
}

} // namespace
