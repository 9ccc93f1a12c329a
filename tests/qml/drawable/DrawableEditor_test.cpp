// The drawable editor's state over live models of a scene: the demo character and a
// writer-made model with nested parts and offscreen groups. Opening takes the undo record,
// edits through the editor's models act at once, undo puts the record back; the filter over
// the flat list finds rows as the editor's searches ask.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Offscreen.h"
#include "qml/drawable/DrawableEditorContext.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/NestedModel.h"
#include "qml/drawable/PartDrawableTreeModel.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::DrawableEditorContext;
using Viza::Qml::DrawableList;
using Viza::Qml::DrawableSnapshot;
using Viza::Qml::PartDrawableTreeModel;

class DrawableEditor : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        scene = core->createScene();
        core->setCurrentSceneId(scene->id());
        // The writer-made model as a folder a user would open.
        const QString folder = QDir(home.path()).filePath("nested");
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QDir(folder).filePath("nested.moc3"), ModelTest::mocBytes(DrawableTest::nestedModel(), 6));
        write(QDir(folder).filePath("nested.png"), ModelTest::pngBytes(16, 16));
        write(QDir(folder).filePath("nested.model3.json"),
              R"({"Version":3,"FileReferences":{"Moc":"nested.moc3","Textures":["nested.png"]}})");
        nestedUrl = QUrl::fromLocalFile(QDir(folder).filePath("nested.model3.json"));
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Model* open(const QUrl& url)
    {
        auto added = scene->addModel(url);
        EXPECT_TRUE(added.has_value());
        return added ? *added : nullptr;
    }
    // A copy of the demo character: the live model writes its settings beside it.
    QUrl demoUrl()
    {
        const QString folder = QDir(home.path()).filePath("Nori");
        if (!QDir(folder).exists())
            copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder);
        return QUrl::fromLocalFile(QDir(folder).filePath("Nori.model3.json"));
    }

    QTemporaryDir home;
    QUrl nestedUrl;
    Scene* scene = nullptr;
    QObject owner;
};

TEST_F(DrawableEditor, UndoPutsBackWhatTheLastOpeningFound)
{
    for (const bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demo character" : "writer-made model");
        Model* model = open(demo ? demoUrl() : nestedUrl);
        ASSERT_NE(model, nullptr);
        ASSERT_GE(model->drawableCount(), 3);
        Framework::Drawable* first = model->drawableAt(0);
        Framework::Drawable* second = model->drawableAt(1);
        Framework::Drawable* third = model->drawableAt(2);
        // A colour that was there before the opening comes back.
        third->setMultiplyColor(Qt::darkCyan);
        const DrawableSnapshot before = DrawableSnapshot::take(*model);

        DrawableEditorContext editor(&owner);
        editor.update(model, nullptr);
        EXPECT_EQ(editor.drawableList()->rowCount(), model->drawableCount() + model->offscreenCount());
        EXPECT_GT(editor.partTree()->rowCount(), 0);
        DrawableList* list = editor.drawableList();
        ASSERT_TRUE(list->setData(list->index(first->index()), false, DrawableList::VisibleRole));
        ASSERT_TRUE(list->setData(list->index(second->index()), false, DrawableList::VisibleRole));
        ASSERT_TRUE(list->setData(list->index(third->index()), QColor(Qt::red), DrawableList::ScreenColorRole));
        ASSERT_TRUE(list->setData(list->index(third->index()), false, DrawableList::ItemAttachEnabledRole));
        if (model->offscreenCount() > 0)
            list->setData(list->index(model->drawableCount()), QColor(Qt::blue), DrawableList::MultiplyColorRole);
        // Everything below the first top-level part, through the tree.
        PartDrawableTreeModel* tree = editor.partTree();
        tree->setData(tree->index(0, 0), QColor(Qt::green), PartDrawableTreeModel::MultiplyColorRole);
        EXPECT_FALSE(first->visible());
        EXPECT_FALSE(third->screenColor().has_value() && third->multiplyColor().has_value());

        QSignalSpy listChanges(list, &QAbstractItemModel::dataChanged);
        editor.undo();
        EXPECT_EQ(listChanges.count(), 0);
        const DrawableSnapshot after = DrawableSnapshot::take(*model);
        EXPECT_EQ(after.drawables, before.drawables);
        EXPECT_EQ(after.offscreens, before.offscreens);
        EXPECT_TRUE(first->visible());
        EXPECT_EQ(third->multiplyColor(), QColor(Qt::darkCyan));
        EXPECT_FALSE(third->screenColor().has_value());

        // A second undo, and an opening without edits, change nothing.
        editor.undo();
        editor.update(model, nullptr);
        editor.undo();
        EXPECT_EQ(DrawableSnapshot::take(*model).drawables, before.drawables);

        // The record is the last opening's: edits before it stay.
        second->setVisible(false);
        editor.update(model, nullptr);
        second->setVisible(true);
        editor.undo();
        EXPECT_FALSE(second->visible());
        ASSERT_TRUE(scene->removeModel(model));
    }
}

TEST_F(DrawableEditor, AScreenColourOverAMultiplyColourIsUndoneToTheMultiplyColour)
{
    Model* model = open(nestedUrl);
    ASSERT_NE(model, nullptr);
    Framework::Drawable* face = model->drawable("FaceA");
    face->setMultiplyColor(Qt::red);
    DrawableEditorContext editor(&owner);
    editor.update(model, nullptr);
    DrawableList* list = editor.drawableList();
    ASSERT_TRUE(list->setData(list->index(face->index()), QColor(Qt::white), DrawableList::ScreenColorRole));
    EXPECT_FALSE(face->multiplyColor().has_value());
    editor.undo();
    EXPECT_EQ(face->multiplyColor(), QColor(Qt::red));
    EXPECT_FALSE(face->screenColor().has_value());
}

TEST_F(DrawableEditor, OpeningWithoutAModelLeavesEmptyViewsAndNothingToUndo)
{
    Model* model = open(nestedUrl);
    ASSERT_NE(model, nullptr);
    DrawableEditorContext editor(&owner);
    editor.update(model, nullptr);
    FrameworkTest::LogCapture log;
    editor.update(nullptr, nullptr);
    EXPECT_TRUE(log.has(QtWarningMsg, "DrawableEditorContext::update called with null model!!"));
    EXPECT_EQ(editor.drawableList()->rowCount(), 0);
    EXPECT_EQ(editor.partTree()->rowCount(), 0);
    EXPECT_FALSE(editor.hasSnapshot());
    model->drawable("FaceA")->setVisible(false);
    editor.undo();
    EXPECT_FALSE(model->drawable("FaceA")->visible());

    // A model that goes while it is open: the editor holds nothing and undo does nothing.
    editor.update(model, nullptr);
    ASSERT_TRUE(scene->removeModel(model));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor.model(), nullptr);
    EXPECT_EQ(editor.drawableList()->rowCount(), 0);
    editor.undo();
}

TEST_F(DrawableEditor, TheFilterFindsRowsAsTheSearchesAsk)
{
    Model* model = open(nestedUrl);
    ASSERT_NE(model, nullptr);
    DrawableEditorContext editor(&owner);
    editor.update(model, nullptr);
    QSortFilterProxyModel* filter = editor.filter();
    ASSERT_EQ(filter->sourceModel(), editor.drawableList());
    EXPECT_EQ(filter->filterRole(), Qt::DisplayRole);
    auto shown = [&] {
        QStringList ids;
        for (int row = 0; row < filter->rowCount(); ++row)
            ids.append(filter->index(row, 0).data(DrawableList::MorvexIdRole).toString());
        return ids;
    };

    // Typed text: a substring of the display text (the parent part's name too), in either case.
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setFilterFixedString("face");
    const QString faceOffscreen = model->offscreens()[0]->id();
    EXPECT_EQ(shown(), (QStringList{"FaceA", "FaceB", faceOffscreen}));
    filter->setFilterFixedString("HAIR");
    EXPECT_EQ(shown(), (QStringList{"HairMesh"}));
    // A selection search matches whole ids only: FaceA, not FaceB beside it.
    filter->setFilterRole(DrawableList::MorvexIdRole);
    filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    filter->setFilterRegularExpression(QRegularExpression("^Face$|^FaceA$"));
    EXPECT_EQ(shown(), (QStringList{"FaceA"}));
    filter->setFilterRegularExpression(QRegularExpression("^Loose$|^HeadMesh$"));
    EXPECT_EQ(shown(), (QStringList{"HeadMesh", "Loose"}));

    // A write through a filtered row reaches the drawable it shows; undo covers it.
    ASSERT_TRUE(filter->setData(filter->index(1, 0), false, DrawableList::VisibleRole));
    EXPECT_FALSE(model->drawable("Loose")->visible());
    editor.undo();
    EXPECT_TRUE(model->drawable("Loose")->visible());

    // Opening another model keeps the filter on the same list.
    Model* demo = open(demoUrl());
    ASSERT_NE(demo, nullptr);
    filter->setFilterRegularExpression(QRegularExpression());
    editor.update(demo, nullptr);
    EXPECT_EQ(filter->rowCount(), demo->drawableCount() + demo->offscreenCount());
}

} // namespace
