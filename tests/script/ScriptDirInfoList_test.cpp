#include "script/ScriptDirInfoList.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "framework/model/ModelTestSupport.h"
#include "script/ScriptTemplateList.h"
#include "support/CaptureLog.h"

namespace ScriptTest {
namespace {

using Fw::ScriptContext;
using Fw::ScriptDirInfoList;

// A model as the live model presents it: a name of its live settings and an icon URL.
class PresentedModel : public Fw::Model
{
public:
    QString displayName() const override { return shownName; }
    QUrl iconUrl() const override { return icon; }
    QString shownName;
    QUrl icon;
};

class ScriptDirInfoListTest : public ModelTest::ModelFixture
{
protected:
    PresentedModel* model(const QString& name, const QUrl& icon)
    {
        auto* presented = new PresentedModel;
        presented->setModelFiles(ModelTest::filesOf(ModelTest::mocBytes(ModelTest::moc3::sampleModel(6))));
        presented->shownName = name;
        presented->icon = icon;
        models.emplace_back(presented);
        return presented;
    }

    ScriptDirInfoList list{"/data/scripts"};
};

TEST_F(ScriptDirInfoListTest, StartsWithTheApplicationFolderAlone)
{
    ASSERT_EQ(list.count(), 1);
    const Fw::ScriptDirInfo entry = list.entries().at(0);
    EXPECT_EQ(entry.dir, "/data/scripts");
    EXPECT_EQ(entry.name, "Application");
    EXPECT_EQ(entry.icon, ":/qml/images/icon_128x128.png");
    EXPECT_EQ(entry.type, ScriptContext::ApplicationScript);
    EXPECT_FALSE(entry.modelId.has_value());
    EXPECT_EQ(Fw::ScriptDirInfo().type, ScriptContext::DeveloperScript);
}

TEST_F(ScriptDirInfoListTest, AddsEachModelsScriptsFolderOnce)
{
    struct Case
    {
        const char* shownName;
        QUrl icon;
        const char* name;
        const char* iconPath;
    };
    const Case cases[] = {
        {"Shown", QUrl::fromLocalFile("/models/small/icon.png"), "Shown", "/models/small/icon.png"},
        // No name of its own: the model file's; an icon of the image provider is no file.
        {"", QUrl("image://livecore/model/10000"), "small", ""},
    };
    QSignalSpy appended(&list, &ScriptDirInfoList::appended);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedModel* m = model(c.shownName, c.icon);
        const int before = int(appended.size());
        ASSERT_TRUE(list.addModel(m));
        EXPECT_FALSE(list.addModel(m));
        EXPECT_EQ(appended.size(), before + 1);
        const Fw::ScriptDirInfo entry = list.entries().last();
        EXPECT_EQ(entry.dir, "/models/small/scripts");
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.icon, c.iconPath);
        EXPECT_EQ(entry.type, ScriptContext::ModelScript);
        EXPECT_EQ(entry.modelId, m->id());
    }
    QSignalSpy removed(&list, &ScriptDirInfoList::removed);
    EXPECT_TRUE(list.removeModel(list.entries().at(1).modelId.value()));
    EXPECT_FALSE(list.removeModel(Fw::SceneId(-1)));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ScriptDirInfoListTest, AModelWithoutAHomeFolderGetsNoEntry)
{
    CaptureLog log;
    Fw::Model homeless;
    QSignalSpy appended(&list, &ScriptDirInfoList::appended);
    EXPECT_FALSE(list.addModel(&homeless));
    EXPECT_TRUE(log.has(QtWarningMsg, "home dir is empty!(Script Dir Info List)"));
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_EQ(list.count(), 1);
}

TEST(ScriptTemplateList, ListsTheScriptFilesOfTheTemplateFolderAndKeepsWhatItHeld)
{
    ScriptFolder folder;
    Fw::ScriptTemplateList templates;
    templates.load(folder.dir);
    EXPECT_EQ(templates.count(), 0);

    QDir(folder.dir).mkpath("template/sub.js");
    folder.write("template/hello.js", "");
    folder.write("template/notes.txt", "");
    folder.write("template/event.js", "");
    templates.load(folder.dir);
    QStringList names = templates.fileNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"event.js", "hello.js"}));
    templates.load(folder.dir);
    EXPECT_EQ(templates.count(), 4);
}

} // namespace
} // namespace ScriptTest
