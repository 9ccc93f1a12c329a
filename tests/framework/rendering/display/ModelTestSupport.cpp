#include "display/ModelTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "demo-character/SideFiles.h"
#include "framework/FrameworkStartup.h"

namespace scenerender_test {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<Fw::Model> build(const Fw::ModelFiles& files)
{
    startFramework();
    auto model = std::make_unique<Fw::Model>();
    if (const auto error = model->setModelFiles(files)) {
        ADD_FAILURE() << "the model files were refused";
        return nullptr;
    }
    model->update(0, 60.0f);
    return model;
}

} // namespace

void startFramework()
{
    if (!Fw::isFrameworkStarted()) {
        ASSERT_TRUE(Fw::startFramework());
    }
}

QImage solid(const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

moc3::ArtMesh rectangle(const std::string& id, float left, float bottom, float right, float top, int texture,
                        float drawOrder)
{
    moc3::ArtMesh mesh = moc3::ArtMesh::quad(id, "PartRoot", 1.0f, drawOrder);
    mesh.textureIndex = texture;
    mesh.keyforms[0].positions = {left, bottom, right, bottom, right, top, left, top};
    return mesh;
}

std::unique_ptr<Fw::Model> modelOf(const std::vector<moc3::ArtMesh>& meshes, const QList<QImage>& textures)
{
    moc3::Model description = quadCanvas();
    description.artMeshes = meshes;
    return modelOf(description, textures, 5);
}

moc3::Model quadCanvas()
{
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 100.0f, .originX = 100.0f, .originY = 100.0f, .width = 200.0f,
                          .height = 200.0f};
    description.parts.push_back({.id = "PartRoot"});
    return description;
}

std::unique_ptr<Fw::Model> modelOf(const moc3::Model& description, const QList<QImage>& textures, int version)
{
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = version});
    Fw::ModelFiles files;
    files.moc = "quads.moc3";
    files.home = QStringLiteral("/models/quads/");
    files.url = QUrl::fromLocalFile(files.home + QStringLiteral("quads.model3.json"));
    files.entries.insert(QStringLiteral("quads.moc3"),
                         QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
    for (int i = 0; i < textures.size(); ++i) {
        const std::string name = "texture" + std::to_string(i) + ".png";
        files.textures.push_back(name);
        files.entries.insert(QString::fromStdString(name), png(textures[i]));
    }
    return build(files);
}

const std::filesystem::path& demoFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("viza-scenerender-demo-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        const auto rig = demo::buildRig(demo::demoCharacter());
        EXPECT_TRUE(rig.has_value());
        if (rig) {
            EXPECT_TRUE(demo::writeModelFolder(demo::demoCharacter(), *rig, path.string()).has_value());
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("viza-scenerender-demo-" + std::to_string(::getpid())),
                                        ignored);
        });
        return path;
    }();
    return folder;
}

std::unique_ptr<Fw::Model> demoModel()
{
    const demo::ModelFiles names = demo::modelFiles(demo::demoCharacter());
    const QString home = QString::fromStdString(demoFolder().string()) + QLatin1Char('/');
    Fw::ModelFiles files;
    files.moc = names.moc;
    files.textures = {names.texture};
    files.home = home;
    files.url = QUrl::fromLocalFile(home + QString::fromStdString(names.modelSetting));
    for (const std::string& name : {names.moc, names.texture}) {
        QFile file(home + QString::fromStdString(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        files.entries.insert(QString::fromStdString(name), file.readAll());
    }
    return build(files);
}

} // namespace scenerender_test
