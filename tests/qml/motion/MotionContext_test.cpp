// The motion list and its context on the demo character with added files: every role of every
// row, writes handed to the actions and coming back as one row change, the rebuilds, the clear
// and stop keys, adding by dialog and by dropped URL, and removing.
#include "MotionListFixture.h"
#include "framework/model/Motion.h"
#include "qml/MainContext.h"
#include "qml/motion/ListSupport.h"
#include "qml/motion/MotionContext.h"
#include "qml/motion/MotionList.h"
#include "support/CaptureLog.h"

namespace {

using namespace MotionListTest;
using Viza::Qml::MotionContext;
using Viza::Qml::MotionList;
using Role = MotionList::Role;
using Viza::Qml::ShortcutItem;

struct ShortcutItemPointers
{
    ShortcutItem* clear;
    ShortcutItem* stop;
};

class MotionContextTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        context = std::make_unique<MotionContext>(scene, model);
    }
    void TearDown() override
    {
        context.reset();
        ListFixture::TearDown();
    }

    MotionList* list() const { return context->motionList(); }
    QVariant at(int row, int role) const { return list()->data(list()->index(row), role); }
    bool write(int row, const QVariant& value, int role) { return list()->setData(list()->index(row), value, role); }
    int rowOf(const QString& fileName) const
    {
        for (int row = 0; row < list()->rowCount(); ++row) {
            if (at(row, Role::DisplayRole).toString() == fileName)
                return row;
        }
        return -1;
    }
    MotionAction* added()
    {
        const auto result = model->addMotion(outside.filePath("Wave.motion3.json"));
        EXPECT_TRUE(result.has_value());
        return result.value_or(nullptr);
    }

    std::unique_ptr<MotionContext> context;
};

TEST_F(MotionContextTest, TheRoleNamesAreTheEighteenOfTheTable)
{
    const QHash<int, QByteArray> expected{
        {0, "display"},
        {256, "path"},
        {257, "relativeFile"},
        {258, "originIndex"},
        {259, "keySequence"},
        {260, "displayName"},
        {261, "fadeIn"},
        {262, "fadeOut"},
        {263, "duration"},
        {264, "eventName"},
        {265, "mtnRunning"},
        {266, "loopCount"},
        {267, "modelJsonIndex"},
        {268, "key"},
        {269, "duplicate"},
        {270, "backgroundEnabled"},
        {271, "overridingPhysics"},
        {272, "toggle"},
    };
    EXPECT_EQ(list()->roleNames(), expected);
    EXPECT_EQ(context->objectName(), QStringLiteral("Motions"));
    EXPECT_EQ(list()->objectName(), QStringLiteral("Motion List"));
    EXPECT_EQ(context->motions(), list());
}

TEST_F(MotionContextTest, EveryRowReadsItsActionTriggerAndModel)
{
    ASSERT_NE(added(), nullptr);
    ASSERT_EQ(list()->rowCount(), 5) << "the add rebuilt the list through the scene";
    model->motionActionAt(1)->setName(QStringLiteral("Nicken"));

    struct Case
    {
        const char* file;
        const char* relative;
        const char* name;
        qint64 fadeIn;
        qint64 fadeOut;
        qint64 duration; // the file's length and one frame: what the pass counter counts in
        bool fromModelFile;
    };
    const Case cases[] = {
        {"Idle.motion3.json", "motions/Idle.motion3.json", "Idle", 1000, 1000, 6033, true},
        {"Nod.motion3.json", "motions/Nod.motion3.json", "Nicken", 300, 400, 1633, true},
        {"ShakeHead.motion3.json", "motions/ShakeHead.motion3.json", "ShakeHead", 300, 400, 1833, true},
        {"SwapHairClip.motion3.json", "motions/SwapHairClip.motion3.json", "SwapHairClip", 200, 200, 1033, true},
        // The file sets no fades: it plays with the default second, and that is what it shows.
        {"Wave.motion3.json", "Wave.motion3.json", "Wave", 1000, 1000, 600, false},
    };
    for (int row = 0; row < 5; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.file);
        MotionAction* action = model->motionActions().at(row);
        EXPECT_EQ(list()->actionAt(row), action);
        EXPECT_EQ(at(row, Role::DisplayRole).toString(), c.file);
        EXPECT_EQ(at(row, Role::PathRole).toString(), home(c.relative));
        EXPECT_EQ(at(row, Role::RelativeFileRole).toString(), c.relative);
        EXPECT_EQ(at(row, Role::OriginIndexRole).toInt(), row);
        EXPECT_EQ(at(row, Role::KeySequenceRole).toString(), QString());
        EXPECT_EQ(at(row, Role::KeyRole).toString(), QString());
        EXPECT_EQ(at(row, Role::DisplayNameRole).toString(), c.name);
        EXPECT_EQ(at(row, Role::FadeInRole), QVariant::fromValue<qint64>(c.fadeIn));
        EXPECT_EQ(at(row, Role::FadeOutRole), QVariant::fromValue<qint64>(c.fadeOut));
        EXPECT_EQ(at(row, Role::DurationRole), QVariant::fromValue<qint64>(c.duration));
        EXPECT_EQ(at(row, Role::EventNameRole).toString(), QStringLiteral("Normal"));
        EXPECT_EQ(at(row, Role::MtnRunningRole), QVariant(false));
        EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(-1));
        EXPECT_EQ(at(row, Role::ModelJsonIndexRole).toInt() >= 0, c.fromModelFile);
        EXPECT_EQ(at(row, Role::BackgroundEnabledRole), QVariant(action->trigger()->backgroundEnabled()));
        EXPECT_EQ(at(row, Role::OverridingPhysicsRole), QVariant(false));
        EXPECT_EQ(at(row, Role::ToggleRole), QVariant(true));
    }

    // Outside the table and outside the list: no value, nothing read past the entries.
    CaptureLog log;
    EXPECT_FALSE(at(0, 300).isValid());
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown role in MotionList: 300"));
    for (int row : {-1, 5, 1000}) {
        EXPECT_FALSE(at(row, Role::PathRole).isValid()) << row;
        EXPECT_FALSE(list()->setData(list()->index(row, 0), QStringLiteral("x"), Role::DisplayNameRole)) << row;
        EXPECT_EQ(list()->actionAt(row), nullptr);
    }
}

TEST_F(MotionContextTest, WritesReachTheActionsAndComeBackAsOneChangeOfThatRowAndRole)
{
    struct Case
    {
        int role;
        QVariant value;
        QVariant readBack;
    };
    const Case cases[] = {
        {Role::DisplayNameRole, QStringLiteral("Nicken"), QStringLiteral("Nicken")},
        {Role::FadeInRole, 120, QVariant::fromValue<qint64>(120)},
        {Role::FadeOutRole, 80.0, QVariant::fromValue<qint64>(80)},
        {Role::EventNameRole, QStringLiteral("Loop"), QStringLiteral("Loop")},
        {Role::KeyRole, QStringLiteral("Ctrl+F7"), QStringLiteral("Ctrl+F7")},
        {Role::KeySequenceRole, QStringLiteral("F8"), QStringLiteral("F8")},
        {Role::BackgroundEnabledRole, false, false},
        {Role::OverridingPhysicsRole, true, true},
        {Role::ToggleRole, false, false},
    };
    const int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
        ASSERT_TRUE(write(row, c.value, c.role));
        EXPECT_EQ(at(row, c.role), c.readBack);
        // A hotkey's text is shown twice, so its change reaches both roles.
        const bool hotkey = c.role == Role::KeyRole || c.role == Role::KeySequenceRole;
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

        // The value it has already: refused, nothing happens.
        changes.clear();
        EXPECT_FALSE(write(row, c.readBack, c.role));
        EXPECT_TRUE(changes.isEmpty());
    }
    EXPECT_EQ(at(row, Role::KeySequenceRole), at(row, Role::KeyRole));
    MotionAction* nod = model->motionActionAt(row);
    EXPECT_EQ(model->motionName(nod->key()), QStringLiteral("Nicken"));
    EXPECT_EQ(model->motionEvent(nod->key()), QStringLiteral("Loop"));

    // The empty key removes the hotkey.
    ASSERT_TRUE(write(row, QString(), Role::KeyRole));
    EXPECT_EQ(nod->trigger()->keyCombination().toCombined(), int(Qt::Key_unknown));
    EXPECT_EQ(at(row, Role::KeySequenceRole).toString(), QString());

    // The same key on two rows marks both.
    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(write(1, QStringLiteral("F9"), Role::KeyRole));
    ASSERT_TRUE(write(2, QStringLiteral("F9"), Role::KeyRole));
    EXPECT_EQ(at(1, Role::DuplicateRole), QVariant(true));
    EXPECT_EQ(at(2, Role::DuplicateRole), QVariant(true));
    bool duplicateTold = false;
    for (const QList<QVariant>& change : changes)
        duplicateTold = duplicateTold || change.at(2).value<QList<int>>() == QList<int>{Role::DuplicateRole};
    EXPECT_TRUE(duplicateTold);
}

TEST_F(MotionContextTest, RefusedWritesChangeNothing)
{
    const int row = 1;
    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
    CaptureLog log;
    // A negative fade, one that is no number, and every read-only role.
    EXPECT_FALSE(write(row, -1, Role::FadeInRole));
    EXPECT_FALSE(write(row, QStringLiteral("soon"), Role::FadeOutRole));
    for (int role : {int(Role::DisplayRole), int(Role::PathRole), int(Role::RelativeFileRole),
                     int(Role::OriginIndexRole), int(Role::DurationRole), int(Role::LoopCountRole),
                     int(Role::ModelJsonIndexRole), int(Role::DuplicateRole), 300}) {
        EXPECT_FALSE(write(row, 12345, role)) << role;
    }
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid role in MotionList::setData: 258"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(at(row, Role::FadeInRole), QVariant::fromValue<qint64>(300));
    EXPECT_EQ(at(row, Role::FadeOutRole), QVariant::fromValue<qint64>(400));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MotionContextTest, RunningStartsOnceAndTheCounterFollowsThePassesOnTheModelsClock)
{
    MotionAction* wave = added();
    ASSERT_NE(wave, nullptr);
    const int row = rowOf("Wave.motion3.json");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(write(row, QStringLiteral("Loop"), Role::EventNameRole));
    QSignalSpy started(wave, &MotionAction::started);
    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);

    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(-1));
    ASSERT_TRUE(write(row, true, Role::MtnRunningRole));
    EXPECT_EQ(at(row, Role::MtnRunningRole), QVariant(true));
    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(0));
    // Already playing: not started again.
    EXPECT_FALSE(write(row, true, Role::MtnRunningRole));
    EXPECT_EQ(started.count(), 1);

    // One pass is the row's duration, 600 ms.
    frames(model, 16); // 544 ms
    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(0));
    frames(model, 3); // 646 ms
    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(1));
    frames(model, 18); // 1258 ms
    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(2));
    EXPECT_EQ(at(row, Role::MtnRunningRole), QVariant(true));

    ASSERT_TRUE(write(row, false, Role::MtnRunningRole));
    EXPECT_EQ(at(row, Role::MtnRunningRole), QVariant(false));
    EXPECT_EQ(at(row, Role::LoopCountRole), QVariant(-1));

    QList<int> told;
    for (const QList<QVariant>& change : changes) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), row);
        told.append(change.at(2).value<QList<int>>());
    }
    EXPECT_EQ(told.count(Role::MtnRunningRole), 2) << "started and stopped";
    EXPECT_EQ(told.count(Role::LoopCountRole), 4) << "0, 1, 2 and -1";
}

TEST_F(MotionContextTest, TheListIsRebuiltForItsOwnModelOnly)
{
    Model* other = load("Other");
    ASSERT_NE(other, nullptr);
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);

    // Another model's motions do not concern this list.
    ASSERT_TRUE(other->addMotion(outside.filePath("Wave.motion3.json")).has_value());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list()->rowCount(), 4);

    ASSERT_NE(added(), nullptr);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(list()->rowCount(), 5);

    context->resetMotions();
    EXPECT_EQ(resets.count(), 2);

    // Re-targeting: the same model changes nothing, another one rebuilds.
    context->setModel(model);
    EXPECT_EQ(resets.count(), 2);
    QSignalSpy names(context.get(), &MotionContext::modelNameChanged);
    context->setModel(other);
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(at(0, Role::PathRole).toString(), folder.filePath("Other/motions/Idle.motion3.json"));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), other->displayName());

    // The old model's actions no longer reach the rows.
    QSignalSpy changes(list(), &QAbstractItemModel::dataChanged);
    model->motionActionAt(1)->setName(QStringLiteral("Gone"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(MotionContextTest, ASaveRebuildsTheListsOfTheWindowsCurrentModel)
{
    Viza::Qml::MainContext window(core.get(), scene->id(), nullptr, nullptr);
    scene->setCurrentModel(model);
    auto* motions = window.motionContext();
    ASSERT_NE(motions, nullptr);
    ASSERT_EQ(motions->model(), model);
    QSignalSpy resets(motions->motionList(), &QAbstractItemModel::modelReset);
    window.saveVizaSettings();
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(MotionContextTest, AnotherParticipantsModelGivesAnEmptyListButKeepsItsName)
{
    Model* other = load("Other");
    ASSERT_NE(other, nullptr);
    other->setupCollaborationModel(3, QMatrix4x4());
    CaptureLog log;
    context->setModel(other);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to reset other user motions!!"));
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(context->modelName(), other->displayName());
    EXPECT_FALSE(context->modelName().isEmpty());
}

TEST_F(MotionContextTest, WithoutAModelNothingIsListedAndNothingCanBeAdded)
{
    dialogAnswer = outside.filePath("Wave.motion3.json");
    MotionContext empty(scene, nullptr);
    EXPECT_EQ(empty.motionList()->rowCount(), 0);
    EXPECT_EQ(empty.modelName(), QString());
    EXPECT_EQ(empty.clearKeyItem(), nullptr);
    EXPECT_EQ(empty.stopKeyItem(), nullptr);
    EXPECT_TRUE(empty.clearMotion());
    EXPECT_TRUE(empty.stopMotion());
    EXPECT_FALSE(empty.addMotion());
    EXPECT_FALSE(empty.addMotion(QUrl::fromLocalFile(dialogAnswer)));
    EXPECT_FALSE(empty.removeMotion(home("motions/Nod.motion3.json")));
    EXPECT_TRUE(dialogs.isEmpty());

    // A context that loses its model keeps its key items and empties its list.
    ShortcutItemPointers before{context->clearKeyItem(), context->stopKeyItem()};
    context->setModel(nullptr);
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(context->modelName(), QString());
    EXPECT_EQ(context->clearKeyItem(), before.clear);
    EXPECT_EQ(context->stopKeyItem(), before.stop);
    EXPECT_EQ(model->motionCount(), 4);
}

TEST_F(MotionContextTest, TheClearAndStopKeysAreTheModelsCommands)
{
    auto* clear = model->findChild<ClearMotionAction*>();
    auto* stop = model->findChild<StopMotionAction*>();
    ASSERT_TRUE(clear && stop);
    ShortcutItemPointers first{context->clearKeyItem(), context->stopKeyItem()};
    ASSERT_TRUE(first.clear && first.stop);

    QSignalSpy clearKeys(context.get(), &MotionContext::clearKeyChanged);
    QSignalSpy stopKeys(context.get(), &MotionContext::stopKeyChanged);
    first.clear->setKey(QStringLiteral("Ctrl+Q"));
    first.stop->setKey(QStringLiteral("Ctrl+W"));
    EXPECT_EQ(clear->trigger()->keyCombinationString(), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(stop->trigger()->keyCombinationString(), QStringLiteral("Ctrl+W"));
    EXPECT_EQ(clearKeys.count(), 1);
    EXPECT_EQ(stopKeys.count(), 1);

    // The buttons fire the commands.
    QSignalSpy clears(clear, &Action::triggered);
    QSignalSpy stops(stop, &Action::triggered);
    EXPECT_TRUE(context->clearMotion());
    EXPECT_TRUE(context->stopMotion());
    EXPECT_EQ(clears.count(), 1);
    EXPECT_EQ(stops.count(), 1);

    // Another model brings new items; the old ones tell nothing any more.
    Model* other = load("Other");
    context->setModel(other);
    EXPECT_EQ(clearKeys.count(), 2);
    EXPECT_EQ(stopKeys.count(), 2);
    ASSERT_NE(context->clearKeyItem(), first.clear);
    EXPECT_EQ(context->clearKeyItem()->key(), QString());
    clear->trigger()->setKeyCombinationString(QStringLiteral("Ctrl+E"));
    EXPECT_EQ(clearKeys.count(), 2);
    other->findChild<ClearMotionAction*>()->trigger()->setKeyCombinationString(QStringLiteral("Ctrl+R"));
    EXPECT_EQ(clearKeys.count(), 3);
    EXPECT_EQ(context->clearKeyItem()->key(), QStringLiteral("Ctrl+R"));
}

TEST_F(MotionContextTest, TheDialogStartsInTheLastFolderElseTheModelsFolderAndRemembersTheChoice)
{
    Settings* settings = core->settings();
    ASSERT_TRUE(settings->lastOpenedDir().isEmpty());
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);

    // Cancelled: nothing changes.
    dialogAnswer.clear();
    EXPECT_FALSE(context->addMotion());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Open Motion file"));
    EXPECT_EQ(QDir(dialogs[0].folder), QDir(model->homeDir()));
    EXPECT_TRUE(settings->lastOpenedDir().isEmpty());

    dialogAnswer = outside.filePath("Wave.motion3.json");
    EXPECT_TRUE(context->addMotion());
    EXPECT_EQ(QDir(settings->lastOpenedDir()), QDir(outside.path()));
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(resets.count(), 1);

    // The same file again: no new row.
    EXPECT_TRUE(context->addMotion());
    EXPECT_EQ(QDir(dialogs[2].folder), QDir(outside.path()));
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(resets.count(), 1);

    // A file the model cannot read: its reason in a critical box with selectable text.
    ASSERT_TRUE(writeFile(outside.filePath("Broken.motion3.json"), "{ not json"));
    dialogAnswer = outside.filePath("Broken.motion3.json");
    EXPECT_FALSE(context->addMotion());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(boxes[0].textSelectable);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("モーションファイルの読み込みに失敗しました。\n\n")))
        << boxes[0].text.toStdString();
    EXPECT_GT(boxes[0].text.size(), QStringLiteral("モーションファイルの読み込みに失敗しました。\n\n").size());
    EXPECT_EQ(list()->rowCount(), 5);

    // Without a folder to remember or a model folder, the desktop.
    EXPECT_EQ(Viza::Qml::startFolderFor(nullptr), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

TEST_F(MotionContextTest, ADifferentFileOfATakenNameIsAddedBesideItAndReplacesNothing)
{
    const QString nod = home("motions/Nod.motion3.json");
    const QByteArray ownNod = readFile(nod);
    // Named like the model's own motion file, but another motion.
    ASSERT_TRUE(writeFile(outside.filePath("motions/Nod.motion3.json"), waveMotion()));
    ASSERT_TRUE(writeFile(home("Nod.motion3.json"), ownNod));
    const QString dropped = outside.filePath("motions/Nod.motion3.json");
    ASSERT_TRUE(context->addMotion(QUrl::fromLocalFile(dropped)));
    EXPECT_EQ(readFile(nod), ownNod);
    EXPECT_EQ(readFile(home("Nod.motion3.json")), ownNod) << "a file of that name in the model's folder stays";
    EXPECT_EQ(readFile(home("Nod (2).motion3.json")), readFile(dropped));
    ASSERT_EQ(list()->rowCount(), 5);
    EXPECT_EQ(at(4, Role::DisplayRole).toString(), QStringLiteral("Nod (2).motion3.json"));
    EXPECT_EQ(at(4, Role::DisplayNameRole).toString(), QStringLiteral("Nod (2)"));

    // The same bytes again find that copy; a file with the bytes of the one in the folder uses it.
    EXPECT_TRUE(context->addMotion(QUrl::fromLocalFile(dropped)));
    EXPECT_EQ(list()->rowCount(), 5);
    EXPECT_FALSE(QFile::exists(home("Nod (3).motion3.json")));
    ASSERT_TRUE(writeFile(outside.filePath("same/Nod.motion3.json"), ownNod));
    EXPECT_TRUE(context->addMotion(QUrl::fromLocalFile(outside.filePath("same/Nod.motion3.json"))));
    EXPECT_EQ(list()->rowCount(), 6);
    EXPECT_EQ(at(5, Role::PathRole).toString(), home("Nod.motion3.json"));
    EXPECT_FALSE(QFile::exists(home("Nod (3).motion3.json")));

    // Also a file the model lists keeps its bytes and its action.
    MotionAction* wave = added();
    ASSERT_NE(wave, nullptr);
    const QByteArray ownWave = readFile(wave->path());
    ASSERT_TRUE(writeFile(outside.filePath("other/Wave.motion3.json"), ownNod));
    EXPECT_TRUE(context->addMotion(QUrl::fromLocalFile(outside.filePath("other/Wave.motion3.json"))));
    EXPECT_EQ(readFile(wave->path()), ownWave);
    EXPECT_EQ(model->motionActions().at(6), wave);
    EXPECT_EQ(readFile(home("Wave (2).motion3.json")), ownNod);
    EXPECT_EQ(list()->rowCount(), 8);
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MotionContextTest, ADroppedUrlMustBeALocalMotionFile)
{
    ASSERT_TRUE(writeFile(outside.filePath("Wave.exp3.json"), waveMotion()));
    QDir(outside.path()).mkpath("Folder.motion3.json");
    const QUrl refused[] = {
        QUrl::fromLocalFile(outside.filePath("Wave.exp3.json")),
        QUrl::fromLocalFile(outside.filePath("Folder.motion3.json")),
        QUrl(QStringLiteral("https://example.invalid/Wave.motion3.json")),
        QUrl(QStringLiteral("file://fileserver/share/Wave.motion3.json")),
        QUrl::fromLocalFile(outside.filePath("Missing.motion3.json")),
    };
    for (const QUrl& url : refused) {
        SCOPED_TRACE(url.toString().toStdString());
        boxes.clear();
        EXPECT_FALSE(context->addMotion(url));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    }
    {
        CaptureLog log;
        boxes.clear();
        EXPECT_FALSE(context->addMotion(QUrl()));
        EXPECT_TRUE(log.has(QtWarningMsg, "Invalid URL!!"));
        EXPECT_TRUE(boxes.isEmpty());
    }
    EXPECT_EQ(model->motionCount(), 4);
    EXPECT_EQ(list()->rowCount(), 4);

    // A local motion file is taken, in any letter case, and the dialog's folder stays.
    ASSERT_TRUE(writeFile(outside.filePath("Loud.MOTION3.JSON"), waveMotion()));
    EXPECT_TRUE(context->addMotion(QUrl::fromLocalFile(outside.filePath("Loud.MOTION3.JSON"))));
    EXPECT_TRUE(context->addMotion(QUrl::fromLocalFile(outside.filePath("Wave.motion3.json"))));
    EXPECT_EQ(list()->rowCount(), 6);
    EXPECT_TRUE(core->settings()->lastOpenedDir().isEmpty());
}

TEST_F(MotionContextTest, RemovingRebuildsTheListAndDropsTheEntry)
{
    MotionAction* wave = added();
    ASSERT_NE(wave, nullptr);
    const QString path = wave->path();
    ASSERT_TRUE(live()->hasMotionProperty("Wave.motion3.json"));
    QSignalSpy resets(list(), &QAbstractItemModel::modelReset);
    EXPECT_TRUE(context->removeMotion(path));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(list()->rowCount(), 4);
    EXPECT_EQ(rowOf("Wave.motion3.json"), -1);
    EXPECT_FALSE(live()->hasMotionProperty("Wave.motion3.json"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(context->removeMotion(path));
    EXPECT_FALSE(context->removeMotion(outside.filePath("Wave.motion3.json")));
    EXPECT_EQ(resets.count(), 1);
}

} // namespace
