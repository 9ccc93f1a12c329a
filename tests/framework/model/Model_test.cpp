#include "framework/model/Model.h"

#include <cstdlib>
#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/testing/ModelIdReset.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "framework/vizasettings/VizaSettings.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace ModelTest {
namespace {

using Fw::Model;

TEST(ModelIdentity, AFreshModelHasItsDefaults)
{
    startFramework();
    Model model;
    EXPECT_GE(model.id(), 10000u);
    EXPECT_LT(model.id(), 20000u);
    EXPECT_EQ(model.objectName(), "Vexalo Model");
    EXPECT_EQ(model.drawOrder(), 1);
    EXPECT_EQ(model.interlayerTargetModelId(), -1);
    EXPECT_EQ(model.wrapTargetModelId(), -1);
    EXPECT_EQ(model.interlayerOrder(), 0);
    EXPECT_EQ(model.wrapOrder(), 0);
    EXPECT_FALSE(model.isIdleMotionEnabled());
    EXPECT_FALSE(model.isLoaded());
    EXPECT_TRUE(model.parameters().isEmpty());
    EXPECT_TRUE(model.drawables().isEmpty());
    EXPECT_EQ(model.parameterCount(), 0);
    EXPECT_EQ(model.drawableAt(0), nullptr);
    EXPECT_NE(model.findChild<Fw::VizaSettings*>(), nullptr);
    EXPECT_TRUE(model.displayName().isEmpty());
    EXPECT_TRUE(model.iconUrl().isEmpty());
    // Nothing to update yet: no signal.
    QSignalSpy time(&model, &Model::modelTimeChanged);
    model.update(16'000'000, 60.0f);
    EXPECT_EQ(time.count(), 0);
}

TEST(ModelIdentity, IdsCountUpAndRunOutAfter19999)
{
    // In a fresh process, so that the ids this takes are not missing from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            startFramework();
            auto first = std::make_unique<Model>();
            const quint64 start = first->id();
            if (Model().id() != start + 1)
                std::exit(2);
            FrameworkTest::LogCapture log;
            quint64 last = start + 1;
            std::string failure;
            for (;;) {
                try {
                    last = Model().id();
                } catch (const std::runtime_error& e) {
                    failure = e.what();
                    break;
                }
            }
            if (last != 19999u || failure != "ID overflow")
                std::exit(3);
            if (!log.contains(QtWarningMsg, "Model ids are running low") || !log.contains(QtCriticalMsg, "ID overflow"))
                std::exit(4);
            // Every later attempt fails the same way.
            try {
                Model again;
                std::exit(5);
            } catch (const std::runtime_error&) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ModelIdentity, TheTestingResetGivesIdsFromTheFirstAgain)
{
    // A fuzz harness builds a model per input, far more than the id range holds.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            startFramework();
            FrameworkTest::LogCapture log;
            try {
                for (;;)
                    Model();
            } catch (const std::runtime_error&) {
            }
            Fw::resetModelIdsForTesting();
            if (Model().id() != 10000u)
                std::exit(2);
            // A second exhaustion ends at the same id, so the counter really starts over.
            quint64 last = 0;
            try {
                for (;;)
                    last = Model().id();
            } catch (const std::runtime_error&) {
            }
            if (last != 19999u)
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ModelIdentity, NoModelWhileTheFrameworkIsStopped)
{
    if (Fw::isFrameworkStarted())
        Fw::disposeFramework();
    try {
        Model model;
        FAIL() << "a model was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create orvena model! OrvenaFramework not initialized!");
    }
    startFramework();
}

TEST(ModelIdentity, NameAndModelJsonPathComeFromTheUrl)
{
    startFramework();
    struct Case
    {
        QUrl url;
        QString name;
        QString modelJsonPath;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile("/m/avatar.model3.json"), "avatar", "/m/avatar.model3.json"},
        {QUrl("qrc:/models/a.model3.json"), "a", ":/models/a.model3.json"},
        {QUrl::fromLocalFile("/m/na%C3%AFve.model3.json"), "na%C3%AFve", "/m/na%C3%AFve.model3.json"},
        {QUrl(), "small", ""},
    };
    for (const Case& c : cases) {
        Model model;
        Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
        files.url = c.url;
        ASSERT_FALSE(model.setModelFiles(files).has_value());
        EXPECT_EQ(model.name(), c.name) << c.url.toString().toStdString();
        EXPECT_EQ(model.modelJsonPath(), c.modelJsonPath);
    }
    Model empty;
    EXPECT_TRUE(empty.name().isEmpty());
}

TEST(ModelProperties, SettersSignalOnlyRealChanges)
{
    startFramework();
    Model model;
    QSignalSpy drawOrder(&model, &Model::drawOrderChanged);
    QSignalSpy interlayerTarget(&model, &Model::interlayerTargetModelIdChanged);
    QSignalSpy interlayerOrder(&model, &Model::interlayerOrderChanged);
    QSignalSpy wrapTarget(&model, &Model::wrapTargetModelIdChanged);
    QSignalSpy wrapOrder(&model, &Model::wrapOrderChanged);
    model.setDrawOrder(1);
    model.setDrawOrder(4);
    model.setDrawOrder(4);
    model.setInterlayerTargetModelId(-1);
    model.setInterlayerTargetModelId(10005);
    model.setInterlayerOrder(0);
    model.setInterlayerOrder(2);
    model.setWrapTargetModelId(10006);
    model.setWrapTargetModelId(10006);
    model.setWrapOrder(3);
    ASSERT_EQ(drawOrder.count(), 1);
    EXPECT_EQ(drawOrder.at(0).at(0).toInt(), 4);
    EXPECT_EQ(interlayerTarget.count(), 1);
    EXPECT_EQ(interlayerOrder.count(), 1);
    EXPECT_EQ(wrapTarget.count(), 1);
    EXPECT_EQ(wrapOrder.count(), 1);
    EXPECT_EQ(model.interlayerTargetModelId(), 10005);
}

class ModelBuilt : public ModelFixture
{
};

TEST_F(ModelBuilt, TheObjectTreeMirrorsTheCore)
{
    Model* model = buildSample(6);
    ASSERT_NE(model, nullptr);
    auto* sdk = model->sdkModel();
    ASSERT_NE(sdk, nullptr);
    ASSERT_EQ(model->parameterCount(), sdk->GetParameterCount());
    ASSERT_EQ(model->partCount(), sdk->GetPartCount());
    ASSERT_EQ(model->drawableCount(), sdk->GetDrawableCount());
    ASSERT_EQ(model->offscreenCount(), sdk->GetOffscreenCount());
    EXPECT_EQ(model->drawableAndOffscreenCount(), sdk->GetDrawableCount() + sdk->GetOffscreenCount());
    for (int i = 0; i < model->parameterCount(); ++i) {
        const Fw::Parameter* parameter = model->parameters()[i];
        EXPECT_EQ(parameter->id(), sdk->GetParameterId(i)->GetChars());
        EXPECT_EQ(parameter->objectName(), parameter->id());
        EXPECT_EQ(model->parameter(parameter->id()), parameter);
        EXPECT_EQ(model->parameterAt(i), parameter);
    }
    for (int i = 0; i < model->partCount(); ++i) {
        const Fw::Part* part = model->parts()[i];
        EXPECT_EQ(part->id(), sdk->GetPartId(i)->GetChars());
        const int parent = sdk->GetPartParentPartIndex(i);
        EXPECT_EQ(part->parentPart() ? part->parentPart()->index() : -1, parent);
    }
    for (int i = 0; i < model->drawableCount(); ++i) {
        const Fw::Drawable* drawable = model->drawables()[i];
        EXPECT_EQ(drawable->id(), sdk->GetDrawableId(i)->GetChars());
        EXPECT_EQ(model->drawable(drawable->id()), drawable);
        EXPECT_EQ(drawable->vertexCount(), sdk->GetDrawableVertexCount(i));
        EXPECT_EQ(drawable->parentPart() ? drawable->parentPart()->index() : -1, sdk->GetDrawableParentPartIndex(i));
        QList<int> masks;
        for (const Fw::Drawable* mask : drawable->masks())
            masks.append(mask->index());
        EXPECT_EQ(masks, drawable->maskIndices());
        EXPECT_EQ(drawable->maskCount(), sdk->GetDrawableMaskCounts()[i]);
    }
    ASSERT_EQ(model->offscreens().size(), 1);
    const Fw::Offscreen* offscreen = model->offscreens()[0];
    EXPECT_EQ(offscreen->ownerPart()->id(), "PartFace");
    EXPECT_EQ(offscreen->id(), QStringLiteral("offscreen_part_%1").arg(offscreen->ownerPart()->index()));
    EXPECT_EQ(model->offscreen(offscreen->id()), offscreen);
    ASSERT_EQ(offscreen->masks().size(), 1);
    EXPECT_EQ(offscreen->masks()[0]->id(), "ArtMeshFace");
    EXPECT_EQ(model->drawable("nothing"), nullptr);
    EXPECT_EQ(model->drawableAt(-1), nullptr);
    EXPECT_EQ(model->drawableAt(model->drawableCount()), nullptr);
}

TEST_F(ModelBuilt, AChildDestroyedBehindTheModelsBackLeavesTheLists)
{
    Model* model = buildSample(6);
    ASSERT_NE(model, nullptr);
    Fw::Drawable* eye = model->drawable("ArtMeshEye");
    Fw::Drawable* mouth = model->drawable("ArtMeshMouth");
    const int drawables = static_cast<int>(model->drawables().size());
    delete eye;
    EXPECT_EQ(model->drawables().size(), drawables - 1);
    EXPECT_EQ(model->drawable("ArtMeshEye"), nullptr);
    EXPECT_EQ(model->drawable("ArtMeshMouth"), mouth);
    delete model->parameter("ParamAngleX");
    EXPECT_EQ(model->parameter("ParamAngleX"), nullptr);
    EXPECT_EQ(model->parameter("ParamEyeOpen")->id(), "ParamEyeOpen");
}

// Records what the model asks of its render node.
class RecordingDelegate : public Fw::ModelRendererDelegate
{
public:
    explicit RecordingDelegate(bool* destroyed) : destroyed(destroyed) {}
    ~RecordingDelegate() override { *destroyed = true; }
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override
    {
        QMatrix4x4 m;
        m.translate(1.0f, 0.0f);
        return m;
    }
    QMatrix4x4 mvpMatrix() const override
    {
        QMatrix4x4 m;
        m.scale(2.0f);
        return m;
    }
    void attachTo(quint64 id) override { attachedTo = static_cast<qint64>(id); }
    void detach() override { attachedTo = -1; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }

    bool* destroyed;
    qint64 attachedTo = -1;
    bool visible = true;
};

TEST_F(ModelBuilt, TheRendererDelegateIsOwnedAndAsked)
{
    Model* model = buildSample(6);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mapToView({3, 4}), QVector2D(3, 4));
    EXPECT_TRUE(model->worldMatrix().isIdentity());
    EXPECT_FALSE(model->rendererFlag());
    model->setRenderParent(10001); // nothing to ask

    bool firstGone = false;
    bool secondGone = false;
    auto first = std::make_unique<RecordingDelegate>(&firstGone);
    RecordingDelegate* delegate = first.get();
    model->setRendererDelegate(std::move(first));
    EXPECT_EQ(model->mapToView({3, 4}), QVector2D(6, 8));
    EXPECT_EQ(model->mapFromView({6, 8}), QVector2D(3, 4));
    EXPECT_EQ(model->worldMatrix()(0, 3), 1.0f);
    EXPECT_TRUE(model->rendererFlag());
    model->setRendererFlag(false);
    EXPECT_FALSE(delegate->visible);
    model->setRenderParent(10004);
    EXPECT_EQ(delegate->attachedTo, 10004);
    model->resetRenderParent();
    EXPECT_EQ(delegate->attachedTo, -1);

    model->setRendererDelegate(std::make_unique<RecordingDelegate>(&secondGone));
    EXPECT_TRUE(firstGone);
    models.clear();
    EXPECT_TRUE(secondGone);
}

TEST_F(ModelBuilt, OnlyPngTexturesAreKept)
{
    Model model;
    EXPECT_FALSE(model.addTexture("not a picture"));
    QImage jpeg(2, 2, QImage::Format_RGB32);
    QByteArray jpegBytes;
    QBuffer buffer(&jpegBytes);
    buffer.open(QIODevice::WriteOnly);
    jpeg.save(&buffer, "JPG");
    EXPECT_FALSE(model.addTexture(jpegBytes));
    EXPECT_TRUE(model.addTexture(pngBytes(3, 2)));
    EXPECT_EQ(model.textureImage(0).size(), QSize(3, 2));
    EXPECT_TRUE(model.textureImage(1).isNull());
    EXPECT_TRUE(model.textureImage(-1).isNull());
}

// The picture a renderer uploads: decoded ahead once, then again for every later asker, always
// the file's pixels premultiplied.
TEST_F(ModelBuilt, AnUploadPictureIsTheDecodedTexturePremultiplied)
{
    Model model;
    QImage translucent(3, 2, QImage::Format_RGBA8888);
    translucent.fill(QColor(255, 0, 0, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    translucent.save(&buffer, "PNG");
    ASSERT_TRUE(model.addTexture(bytes));
    const QImage expected = model.textureFileImage(0).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int asked = 0; asked < 3; ++asked) {
        const QImage upload = model.textureFileUploadImage(0);
        EXPECT_EQ(upload.format(), QImage::Format_RGBA8888_Premultiplied) << asked;
        EXPECT_EQ(upload, expected) << asked;
    }
    EXPECT_TRUE(model.textureFileUploadImage(1).isNull());
    EXPECT_TRUE(model.textureFileUploadImage(-1).isNull());
}

} // namespace
} // namespace ModelTest
