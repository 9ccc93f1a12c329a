// The drawable editor's screen over a live model, in an offscreen window: its searches, the
// bulk switches on the drawable and the parts tab, the colour picker's cancel and change,
// and the footer's cancel and accept, seen on the model's drawables.
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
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

// What the editor asks of the scene-object context, over the real editor state.
class EditorHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* drawableList READ drawableList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* partTree READ partTree CONSTANT)
    Q_PROPERTY(QAbstractItemModel* filterDrawableList READ filterDrawableList CONSTANT)
    Q_PROPERTY(bool isEditingItem READ isEditingItem NOTIFY isEditingItemChanged)

public:
    explicit EditorHost(Scene* scene) : editor(this), scene(scene) {}

    QAbstractItemModel* drawableList() const { return editor.drawableList(); }
    QAbstractItemModel* partTree() const { return editor.partTree(); }
    QAbstractItemModel* filterDrawableList() const { return editor.filter(); }
    bool isEditingItem() const { return editor.item() != nullptr; }

    Q_INVOKABLE void updateDrawableList(const QString& id)
    {
        for (Model* model : scene->models())
            if (QString::number(model->id()) == id)
                editor.update(model, nullptr);
        emit isEditingItemChanged();
    }
    Q_INVOKABLE void undoDrawableList()
    {
        ++undone;
        editor.undo();
    }
    Q_INVOKABLE void updateDrawableListDisplay() { editor.drawableList()->refreshAll(); }
    Q_INVOKABLE void updatePartTreeDisplay() { editor.partTree()->refreshAll(); }

    Qml::DrawableEditorContext editor;
    Scene* scene;
    int undone = 0;

signals:
    void modelSelectionChanged();
    void itemSelectionChanged();
    void isEditingItemChanged();
};

class DrawableEditorScreen : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        scene = core->createScene();
        const QString folder = QDir(home.path()).filePath("nested");
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QDir(folder).filePath("nested.moc3"), ModelTest::mocBytes(DrawableTest::nestedModel(), 6));
        write(QDir(folder).filePath("nested.png"), ModelTest::pngBytes(16, 16));
        write(QDir(folder).filePath("nested.model3.json"),
              R"({"Version":3,"FileReferences":{"Moc":"nested.moc3","Textures":["nested.png"]}})");
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(folder).filePath("nested.model3.json")));
        ASSERT_TRUE(added.has_value());
        model = *added;
        host = std::make_unique<EditorHost>(scene);

        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/scene_object_list/DrawableEditor.qml")));
        // Creating from a component that did not load crashes in Qt 6.4 instead of failing.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        editor.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"sceneObjectContext", QVariant::fromValue<QObject*>(host.get())}})));
        ASSERT_TRUE(editor) << component.errorString().toStdString();
        window.resize(420, 620);
        editor->setParentItem(window.contentItem());
        editor->setSize(QSizeF(400, 600));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        editor.reset();
        host.reset();
        CoreTest::TearDown();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QObject* part(const char* name) const { return editor->property(name).value<QObject*>(); }
    void call(const char* function, const QVariant& argument = {})
    {
        if (argument.isValid())
            ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), function, Q_ARG(QVariant, argument)));
        else
            ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), function));
    }
    void click(const char* control) { ASSERT_TRUE(QMetaObject::invokeMethod(part(control), "clicked")); }
    void open() { call("open", QString::number(model->id())); }
    QStringList shown() const
    {
        QStringList ids;
        const QAbstractItemModel* filter = host->filterDrawableList();
        for (int row = 0; row < filter->rowCount(); ++row)
            ids.append(filter->index(row, 0).data(Qml::DrawableList::MorvexIdRole).toString());
        return ids;
    }
    bool hidden(const char* id) const { return !model->drawable(QString::fromLatin1(id))->visible(); }

    QTemporaryDir home;
    Scene* scene = nullptr;
    Model* model = nullptr;
    std::unique_ptr<EditorHost> host;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> editor;
};

TEST_F(DrawableEditorScreen, SearchesFindWholeIdsTextOrHiddenDrawables)
{
    open();
    EXPECT_TRUE(editor->isVisible());
    part("drawablesTab")->setProperty("checked", true);
    QObject* field = part("searchField");

    call("selectionSearch", QVariantList{"FaceA"});
    EXPECT_EQ(shown(), (QStringList{"FaceA"}));
    call("selectionSearch", QVariantList{"FaceA", "FaceB"});
    EXPECT_EQ(shown(), (QStringList{"FaceA", "FaceB"}));
    EXPECT_EQ(field->property("text").toString(), "FaceA|FaceB");

    call("textSearch", QStringLiteral("hair"));
    EXPECT_EQ(shown(), (QStringList{"HairMesh"}));
    call("textSearch", QStringLiteral("Loose|HeadMesh"));
    EXPECT_EQ(shown(), (QStringList{"HeadMesh", "Loose"}));

    model->drawable("HeadMesh")->setVisible(false);
    call("searchHidden");
    EXPECT_EQ(shown(), (QStringList{"HeadMesh"}));
    model->drawable("HeadMesh")->setVisible(true);
    call("searchHidden");
    EXPECT_EQ(shown().size(), 8);
    EXPECT_EQ(field->property("text").toString(), "");
}

TEST_F(DrawableEditorScreen, TheBulkSwitchReachesTheShownRowsAndCancelPutsThemBack)
{
    open();
    part("drawablesTab")->setProperty("checked", true);
    call("textSearch", QStringLiteral("Loose|FaceA"));
    // The first use hides every shown row, and only those.
    click("allVisibleButton");
    EXPECT_TRUE(hidden("FaceA"));
    EXPECT_TRUE(hidden("Loose"));
    EXPECT_FALSE(hidden("FaceB"));
    click("allAttachButton");
    EXPECT_FALSE(model->drawable("FaceA")->itemAttachEnabled());
    EXPECT_TRUE(model->drawable("FaceB")->itemAttachEnabled());

    click("cancelButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(host->undone, 1);
    EXPECT_FALSE(hidden("FaceA"));
    EXPECT_TRUE(model->drawable("FaceA")->itemAttachEnabled());

    // On the parts tab the shown rows are the tree's: a part row reaches everything below it.
    open();
    part("partsTab")->setProperty("checked", true);
    QObject* tree = part("treeView");
    QTRY_VERIFY(tree->property("rows").toInt() > 0);
    EXPECT_EQ(tree->property("rows").toInt(), 4);
    click("allVisibleButton"); // back on
    click("allVisibleButton"); // and off again
    for (const char* id : {"BodyMesh", "FaceA", "FaceB", "HairMesh", "HeadMesh", "Loose"})
        EXPECT_TRUE(hidden(id)) << id;
    click("acceptButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(host->undone, 1);
    EXPECT_TRUE(hidden("FaceA"));
}

TEST_F(DrawableEditorScreen, TheColourPickerAppliesAtOnceAndItsCancelRestores)
{
    model->drawable("FaceB")->setScreenColor(Qt::blue);
    open();
    part("drawablesTab")->setProperty("checked", true);
    call("textSearch", QStringLiteral("FaceA|FaceB"));
    QObject* picker = part("colorPicker");
    QObject* popup = part("colorPopup");

    click("allColorButton");
    QTRY_VERIFY(popup->property("opened").toBool());
    picker->setProperty("color", QColor(Qt::red));
    EXPECT_EQ(model->drawable("FaceA")->multiplyColor(), QColor(Qt::red));
    EXPECT_EQ(model->drawable("FaceB")->multiplyColor(), QColor(Qt::red));
    EXPECT_FALSE(model->drawable("FaceB")->screenColor().has_value());
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "cancelClicked"));
    QTRY_VERIFY(!popup->property("opened").toBool());
    // Each shown row has what it had when the picker opened.
    EXPECT_FALSE(model->drawable("FaceA")->multiplyColor().has_value());
    EXPECT_FALSE(model->drawable("FaceA")->screenColor().has_value());
    EXPECT_EQ(model->drawable("FaceB")->screenColor(), QColor(Qt::blue));
    EXPECT_FALSE(model->drawable("FaceB")->multiplyColor().has_value());

    click("allColorButton");
    QTRY_VERIFY(popup->property("opened").toBool());
    picker->setProperty("color", QColor(Qt::green));
    // As the change button does.
    picker->setProperty("accepted", true);
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "acceptClicked"));
    QTRY_VERIFY(!popup->property("opened").toBool());
    EXPECT_EQ(model->drawable("FaceA")->multiplyColor(), QColor(Qt::green));

    // A change of the model selection while a main model is open cancels the whole editor.
    emit host->modelSelectionChanged();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(host->undone, 1);
    EXPECT_FALSE(model->drawable("FaceA")->multiplyColor().has_value());
    EXPECT_EQ(model->drawable("FaceB")->screenColor(), QColor(Qt::blue));
}

} // namespace

#include "DrawableEditorScreen_test.moc"
