// The pictures particles are drawn with: read no larger than a particle is drawn, keeping their
// shape, from local files and the program's resources only, and found again through the image
// provider by the address bounded() gives.
#include <memory>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "qtex/ParticlePictures.h"

using Vexalo::Orvena::QtEx::ParticlePictureProvider;
using Vexalo::Orvena::QtEx::ParticlePictures;

namespace {

QString picture(const QTemporaryDir& folder, const QString& name, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 128));
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// The id the engine hands the provider for an address "image://<provider>/<id>".
QString providerId(const QUrl& address)
{
    return address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

} // namespace

TEST(ParticlePicturesTest, APictureLargerThanAParticleIsDrawnIsReadScaledDownKeepingItsShape)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct
    {
        QSize size, read;
    } cases[] = {
        {{800, 600}, {800, 600}},
        {{1024, 1024}, {1024, 1024}},
        {{3000, 1500}, {1024, 512}},
        {{1024, 4096}, {256, 1024}},
        {{2, 5000}, {1, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const QString path =
            picture(folder, QStringLiteral("p%1x%2.png").arg(c.size.width()).arg(c.size.height()), c.size);
        EXPECT_EQ(ParticlePictures::read(QUrl::fromLocalFile(path)).size(), c.read);
    }
    // The program's own pictures come from its resources.
    EXPECT_EQ(ParticlePictures::read(QUrl(QStringLiteral("qrc:/particleresources/noise.png"))).size(), QSize(256, 256));
}

TEST(ParticlePicturesTest, OnlyLocalFilesAndTheProgramsResourcesAreRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile text(folder.filePath("not-a-picture.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    for (const QUrl& url : {QUrl(QStringLiteral("http://127.0.0.1:9/a.png")), QUrl(QStringLiteral("ftp://host/a.png")),
                            QUrl::fromLocalFile(folder.filePath("missing.png")),
                            QUrl::fromLocalFile(folder.filePath("not-a-picture.png")), QUrl(QStringLiteral("a.png")),
                            QUrl()}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_TRUE(ParticlePictures::read(url).isNull());
    }
}

TEST(ParticlePicturesTest, TheProviderFindsThePictureByTheBoundedAddress)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Names as people give them: spaces, percent signs, hashes and letters beyond ASCII.
    const QString path = picture(folder, QStringLiteral("雪 100% #2.png"), {2048, 1024});
    std::unique_ptr<QObject> singleton(ParticlePictures::create(nullptr, nullptr));
    auto* pictures = qobject_cast<ParticlePictures*>(singleton.get());
    ASSERT_TRUE(pictures);
    const QUrl address = pictures->bounded(QUrl::fromLocalFile(path));
    ASSERT_EQ(address.scheme(), "image");
    EXPECT_EQ(address.host(), ParticlePictures::providerName);
    ParticlePictureProvider provider;
    QSize size;
    const QImage image = provider.requestImage(providerId(address), &size, {});
    EXPECT_EQ(image.size(), QSize(1024, 512));
    EXPECT_EQ(size, QSize(1024, 512));
    EXPECT_TRUE(pictures->bounded(QUrl()).isEmpty()) << "no picture, no address";
}
