#pragma once
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "qml/sceneobject/SceneObjectContext.h"
#include "qml/sceneobject/SceneObjectList.h"

// A scene of a live core, current, with models, item models and pictures placed at the draw
// orders a test names, and the layer list and its context over it.
class SceneObjectTest : public CoreTest
{
protected:
    using Role = Vexalo::Orvena::Viza::Qml::SceneObjectList::Role;

    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        core->settings()->setAutoBlinkEnabled(false);
        scene = core->createScene();
        core->setCurrentSceneId(scene->id());
    }
    void TearDown() override
    {
        delete context;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    QUrl demoUrl() const { return QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")); }

    Vexalo::Orvena::Viza::Model* model(int order)
    {
        auto result = scene->restoreModel(demoUrl(), QMatrix4x4(), order, {}, {});
        EXPECT_TRUE(result.has_value());
        return result.value_or(nullptr);
    }
    Vexalo::Orvena::Viza::Item* modelItem(int order)
    {
        auto result = scene->restoreItem(demoUrl(), QMatrix4x4(), order);
        EXPECT_TRUE(result.has_value());
        return result.value_or(nullptr);
    }
    // A still picture, or an animation of `frames` pictures in a folder of its own.
    Vexalo::Orvena::Viza::Item* picture(int order, int frames = 1)
    {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("pictures%1").arg(made++));
        QDir().mkpath(folder);
        for (int i = 0; i < frames; ++i) {
            QImage frame(8, 8, QImage::Format_ARGB32);
            frame.fill(QColor(20 * i, 0, 0));
            frame.save(QDir(folder).filePath(QStringLiteral("f%1.png").arg(i)));
        }
        const QString path = frames == 1 ? QDir(folder).filePath("f0.png") : folder;
        auto result = scene->restoreItem(QUrl::fromLocalFile(path), QMatrix4x4(), order);
        EXPECT_TRUE(result.has_value());
        Vexalo::Orvena::Viza::Item* item = result.value_or(nullptr);
        if (item && frames > 1) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return item->image()->images().size() == frames; }, 10000));
        }
        return item;
    }

    // The context and list are made after the objects, as the window makes them on first use;
    // the list follows later changes through the scene's signals.
    Vexalo::Orvena::Viza::Qml::SceneObjectList* makeList()
    {
        context = new Vexalo::Orvena::Viza::Qml::SceneObjectContext(core.get(), scene->id());
        return context->sceneObjectList();
    }
    QVariant at(int row, int role) const
    {
        auto* list = context->sceneObjectList();
        return list->data(list->index(row), role);
    }
    bool write(int row, const QVariant& value, int role)
    {
        auto* list = context->sceneObjectList();
        return list->setData(list->index(row), value, role);
    }
    int rowOf(const QObject* object) const
    {
        auto* list = context->sceneObjectList();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->data(list->index(row), Role::SceneObjectIdRole).toLongLong() == objectNumber(object))
                return row;
        }
        return -1;
    }
    static qint64 objectNumber(const QObject* object)
    {
        if (auto* m = qobject_cast<const Vexalo::Orvena::Framework::Model*>(object))
            return qint64(m->id());
        if (auto* i = qobject_cast<const Vexalo::Orvena::Framework::Image*>(object))
            return qint64(i->id());
        return -1;
    }

    QTemporaryDir home;
    int made = 0;
    Vexalo::Orvena::Viza::Scene* scene = nullptr;
    Vexalo::Orvena::Viza::Qml::SceneObjectContext* context = nullptr;
};
