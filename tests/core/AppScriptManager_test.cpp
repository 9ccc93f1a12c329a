// The application's script manager over a live core: scripts switched on across runs, the key
// filter of the scene windows, the list of official scripts and its descriptions by language.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "script/AppScriptEventHandler.h"
#include "script/ScriptContext.h"
#include "script/ScriptDownloadList.h"
#include "script/ScriptManager.h"
#include "script/ScriptModel.h"
#include "support/CaptureLog.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

class AppScriptManagerTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        scripts = core->scriptManager();
        ASSERT_NE(scripts, nullptr);
    }
    void TearDown() override
    {
        setScripting(core.get(), false);
        FullCoreTest::TearDown();
    }

    // A script file and its context, not yet handed to the manager.
    Framework::ScriptContext* script(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        auto* context = new Framework::ApplicationScriptContext(nullptr, nullptr);
        context->load(path);
        return context;
    }

    QTemporaryDir folder;
    ScriptManager* scripts = nullptr;
};

TEST_F(AppScriptManagerTest, AScriptOnAtTheLastShutDownIsSwitchedOnAsItArrivesAndListedOnce)
{
    setScripting(core.get(), true);
    Framework::ScriptContext* wanted = script("wanted.js", "var evaluated = true; function start() { started = true }");
    Framework::ScriptContext* other = script("other.js", "var evaluated = true;");
    scripts->setEnabledScriptPaths({wanted->filePath(), folder.filePath("gone.js")});
    QSignalSpy switched(scripts, &Framework::ScriptManager::contextEnabledChanged);
    scripts->addContext(wanted);
    scripts->addContext(other);
    EXPECT_TRUE(wanted->isEnabled());
    EXPECT_TRUE(wanted->engine()->globalObject().property("evaluated").toBool());
    EXPECT_FALSE(other->isEnabled());
    EXPECT_FALSE(other->engine()->globalObject().property("evaluated").toBool());
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched[0][0].toString(), wanted->filePath());
    // A path whose file is gone stays for the next run.
    EXPECT_EQ(scripts->enabledScriptPaths(), (QStringList{wanted->filePath(), folder.filePath("gone.js")}));

    for (int i = 0; i < 3; ++i) {
        other->setEnabled(true);
        other->setEnabled(false);
        other->setEnabled(true);
    }
    EXPECT_EQ(scripts->enabledScriptPaths().count(other->filePath()), 1);
    wanted->setEnabled(false);
    EXPECT_FALSE(scripts->enabledScriptPaths().contains(wanted->filePath()));
}

TEST_F(AppScriptManagerTest, TheNewestManagerIsTheInstanceAndASecondOneSaysSo)
{
    EXPECT_EQ(ScriptManager::instance(), scripts);
    CaptureLog log;
    {
        ScriptManager second(core.get(), nullptr);
        EXPECT_EQ(log.count(QtWarningMsg, "ScriptManager is already created"), 1);
        EXPECT_EQ(ScriptManager::instance(), &second);
    }
    EXPECT_EQ(ScriptManager::instance(), nullptr);
}

TEST_F(AppScriptManagerTest, TheFirstContextOfEitherKindInstallsTheKeyFilterOfTheSceneWindows)
{
    setScripting(core.get(), true);
    EXPECT_EQ(scripts->findChild<AppScriptEventHandler*>(), nullptr);
    Framework::Model owner;
    auto* model = new Framework::ModelScriptContext(new Framework::ScriptModel(&owner), nullptr, nullptr);
    scripts->addContext(model);
    auto* filter = scripts->findChild<AppScriptEventHandler*>();
    ASSERT_NE(filter, nullptr);
    scripts->addContext(script("second.js", ""));
    EXPECT_EQ(scripts->findChildren<AppScriptEventHandler*>().size(), 1);

    QSignalSpy down(scripts, &Framework::ScriptManager::keyPressEventOccurred);
    QSignalSpy up(scripts, &Framework::ScriptManager::keyReleaseEventOccurred);
    QObject sceneWindow;
    sceneWindow.setObjectName("RootWindow0");
    QObject scriptWindow;
    scriptWindow.setObjectName("ScriptWindow");
    struct Case
    {
        QObject* target;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        const char* text; // nullptr: nothing reaches the scripts
    };
    const Case cases[] = {
        {&sceneWindow, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, false, "Shift"},
        {&sceneWindow, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, false, "Ctrl"},
        {&sceneWindow, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, false, "Ctrl+A"},
        {&sceneWindow, QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, false, "K"},
        {&sceneWindow, QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, true, nullptr},
        {&sceneWindow, QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, false, "K"},
        {&scriptWindow, QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "none");
        down.clear();
        up.clear();
        QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.repeat);
        EXPECT_FALSE(filter->eventFilter(c.target, &event));
        QSignalSpy& spy = c.type == QEvent::KeyPress ? down : up;
        if (c.text) {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy[0][0].toString(), c.text);
        } else {
            EXPECT_EQ(down.count() + up.count(), 0);
        }
    }
}

TEST_F(AppScriptManagerTest, TheDownloadListFollowsTheScriptCatalogueAndTheLanguage)
{
    DownloadManager* downloads = core->downloadManager();
    ASSERT_NE(downloads, nullptr);
    ScriptDownloadList* list = scripts->downloadList();
    ASSERT_NE(list, nullptr);
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(list->roleNames().value(ScriptDownloadList::description), "description");
    EXPECT_FALSE(list->roleNames().contains(ScriptDownloadList::None));

    CaptureLog log;
    emit downloads->updateInfoChanged();
    EXPECT_TRUE(log.has(QtWarningMsg, "Script info is empty"));
    EXPECT_EQ(list->rowCount(), 0);

    auto entry = [](const char* name, QMap<QString, QString> descriptions) {
        return OfficialScriptInfo{.name = name,
                                  .version = QVersionNumber(2),
                                  .file = "Zm9v",
                                  .date = {},
                                  .descriptions = descriptions,
                                  .hash = "ab",
                                  .target = "app"};
    };
    auto catalogue = [](QList<OfficialScriptInfo> scripts) {
        OfficialContentInfo info;
        info.scripts = std::move(scripts);
        return info;
    };
    const QUrl base(QStringLiteral("https://content.invalid"));
    downloads->setCatalogue(base, catalogue({entry("a.js", {{"ja", "日本語"}, {"en", "English"}}),
                                             entry("b.js", {{"ja", "だけ"}}), entry("c.js", {})}));
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->at(1).scriptName, "b.js");
    EXPECT_EQ(list->data(list->index(0), ScriptDownloadList::downloadPath).toString(), "Zm9v");
    EXPECT_EQ(list->data(list->index(0), ScriptDownloadList::version).toString(), "2");
    EXPECT_TRUE(list->at(7).scriptName.isEmpty());

    // An empty catalogue keeps the rows.
    downloads->setCatalogue(base, catalogue({}));
    EXPECT_EQ(list->rowCount(), 3);

    Settings* settings = core->settings();
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    struct Case
    {
        int languageIndex; // into the settings' table: 0 "ja", 1 "en", 3 "ko"
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{0, "日本語", "だけ"}, Case{1, "English", ""}, Case{3, "English", ""}}) {
        settings->setLanguageIndex(c.languageIndex);
        EXPECT_EQ(list->data(list->index(0), ScriptDownloadList::description).toString(), QString::fromUtf8(c.first));
        EXPECT_EQ(list->data(list->index(1), ScriptDownloadList::description).toString(), QString::fromUtf8(c.second));
    }
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last()[0].toModelIndex().row(), 0);
    EXPECT_EQ(changed.last()[1].toModelIndex().row(), 2);
    EXPECT_EQ(changed.last()[2].value<QList<int>>(), QList<int>{ScriptDownloadList::description});
}

} // namespace
