#pragma once
// A started framework, models built from writer-made mocs or from the demo character's
// folder, and a way to let deferred deletions happen.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

#include "app/logging/MorvexLogHandler.h"
#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/QtPrinters.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/MorvexFramework.h"

namespace ModelTest {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

inline void startFramework()
{
    if (!Fw::isFrameworkStarted()) {
        const Vexalo::Morvex::Framework::MorvexFrameworkOption options{Vexalo::Orvena::Viza::morvexLogHandler, 1,
                                                                       nullptr, nullptr};
        ASSERT_TRUE(Fw::startFramework(nullptr, options));
    }
}

inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QByteArray pngBytes(int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray mocBytes(const moc3::Model& description, int version = 6)
{
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = version});
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// A record holding a moc and one texture, as the loader would give it.
inline Fw::ModelFiles filesOf(const QByteArray& moc, const QString& home = QStringLiteral("/models/small/"))
{
    Fw::ModelFiles files;
    files.moc = "small.moc3";
    files.textures = {"small.png"};
    files.home = home;
    files.url = QUrl::fromLocalFile(home + QStringLiteral("small.model3.json"));
    files.entries.insert(QStringLiteral("small.moc3"), moc);
    files.entries.insert(QStringLiteral("small.png"), pngBytes());
    return files;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef VIZA_DEMO_CHARACTER_DIR
// Test programs that use the demo character are given its generated folder.
inline QString demoFolder()
{
    return QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
}
#endif

class ModelFixture : public testing::Test
{
protected:
    void SetUp() override { startFramework(); }
    void TearDown() override
    {
        models.clear();
        runDeferredDeletes();
    }

    // A model built from the record; null (with a failure) when the build fails.
    Fw::Model* build(const Fw::ModelFiles& files)
    {
        auto model = std::make_unique<Fw::Model>();
        const auto error = model->setModelFiles(files);
        EXPECT_FALSE(error.has_value()) << (error ? Vexalo::Morvex::Framework::Ex::formatLoadErrors(*error) : "");
        if (error)
            return nullptr;
        models.push_back(std::move(model));
        return models.back().get();
    }

    Fw::Model* buildSample(int version = 6) { return build(filesOf(mocBytes(moc3::sampleModel(version), version))); }

    std::vector<std::unique_ptr<Fw::Model>> models;
};

} // namespace ModelTest
