#pragma once
// Two scenes of a live core with the demo character, a model item and a picture item, drawn
// by stand-ins of the renderer that show them in a view of a chosen aspect ratio.
#include <filesystem>

#include <QImage>
#include <QTemporaryDir>

#include "ManagerFixture.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/rendering/delegates/ImageRendererDelegate.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"

namespace plugin_manager_test {

// The view of a window `aspect` times as wide as it is high: the object's own matrix squeezed
// horizontally.
inline QMatrix4x4 viewOf(float aspect, const QMatrix4x4& local)
{
    QMatrix4x4 projection;
    projection.scale(1.0f / aspect, 1.0f);
    return projection * local;
}

template <class Delegate>
class ViewDelegate : public Delegate
{
public:
    ViewDelegate(std::function<QMatrix4x4()> local, float aspect)
        : local(std::move(local)),
          aspect(aspect)
    {}
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return local(); }
    QMatrix4x4 mvpMatrix() const override { return viewOf(aspect, local()); }
    void attachTo(quint64) override {}
    void detach() override {}
    bool isVisible() const override { return true; }
    void setVisible(bool) override {}

    std::function<QMatrix4x4()> local;
    float aspect;
};

class PictureDelegate : public ViewDelegate<Vexalo::Orvena::Framework::ImageRendererDelegate>
{
public:
    using ViewDelegate::ViewDelegate;
    int currentFrame() const override { return 0; }
    void setCurrentFrame(int) override {}
};

// A scene's, model's or item's id as the plug-in interface writes it: decimal text.
inline QString idText(qint64 id)
{
    return QString::number(id);
}

// The demo character's folder, written once per process.
inline QString demoModelJson()
{
    static const QString path = [] {
        const auto folder = std::filesystem::path(QDir::tempPath().toStdString()) /
                            ("viza-plugin-demo-" + std::to_string(QCoreApplication::applicationPid()));
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig)
            return QString();
        const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
        return written ? QString::fromStdString(*written) : QString();
    }();
    return path;
}

class LiveScenesTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        const QString modelJson = demoModelJson();
        ASSERT_FALSE(modelJson.isEmpty());
        empty = core->createScene();
        scene = core->createScene();
        auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
        ASSERT_TRUE(added.has_value());
        model = *added;
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        const QString png = QDir(folder.path()).filePath("star.png");
        ASSERT_TRUE(picture.save(png));
        auto pictured = scene->addItem(QUrl::fromLocalFile(png));
        ASSERT_TRUE(pictured.has_value());
        picture_ = *pictured;
        auto held = scene->addItem(QUrl::fromLocalFile(modelJson));
        ASSERT_TRUE(held.has_value());
        modelItem = *held;
        setAspect(16.0f / 9.0f);
    }

    void setAspect(float aspect)
    {
        Model* m = model;
        m->setRendererDelegate(std::make_unique<ViewDelegate<Vexalo::Orvena::Framework::ModelRendererDelegate>>(
            [m] { return m->localMatrix(); }, aspect));
        Model* held = modelItem->model();
        held->setRendererDelegate(std::make_unique<ViewDelegate<Vexalo::Orvena::Framework::ModelRendererDelegate>>(
            [held] { return held->localMatrix(); }, aspect));
        Image* image = picture_->image();
        image->setRendererDelegate(std::make_unique<PictureDelegate>([image] { return image->localMatrix(); }, aspect));
    }

    // A plug-in that registered and was enabled.
    std::unique_ptr<Client> served(QString* token = nullptr)
    {
        listen();
        QString t;
        auto plugin = registered(QStringLiteral("Watcher"), &t);
        enable(t);
        if (token)
            *token = t;
        return plugin;
    }

    QTemporaryDir folder;
    Scene* empty = nullptr;
    Scene* scene = nullptr;
    Model* model = nullptr;
    Item* picture_ = nullptr;
    Item* modelItem = nullptr;
};

} // namespace plugin_manager_test
