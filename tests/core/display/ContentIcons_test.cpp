// The automatic icon of a registered model, drawn by the single-frame renderer the core gives
// the settings, against a picture of the same model drawn on its own.
#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/VizaCore.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "display/ModelTestSupport.h"
#include "framework/rendering/SingleFrame.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

TEST(ContentIcons, ARegisteredModelGetsAnIconOfItsOwnPicture)
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    scenerender_test::startFramework();
    const QString demo = QString::fromStdString(scenerender_test::demoFolder().string());
    // The installation folder as the build writes it beside the program.
    setInstallDir(QStringLiteral(VIZA_PROGRAM_DIR));

    QNetworkAccessManager network;
    {
        VizaCore core(&network);
        Settings* settings = core.settings();
        ASSERT_EQ(settings->modelSize(ModelKind::Ordinary), 1);
        EXPECT_EQ(settings->modelName(0, ModelKind::Ordinary), "Nori");
        ASSERT_EQ(settings->backgroundSize(), 1);
        EXPECT_EQ(settings->backgroundName(0), "01_purple.png");

        // A script dropped into the scripts folder is announced.
        QSignalSpy appended(settings, &Settings::scriptPathAppended);
        QFile script(appScriptsDir() + "/a.js");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("function start() {}\n");
        script.close();
        EXPECT_TRUE(appended.wait(10000));
        ASSERT_EQ(appended.size(), 1);
        EXPECT_EQ(appended[0][0].toString(), appScriptsDir() + "/a.js");
        const QString result = settings->registerModel(demo + "/Nori.model3.json", "Second", false, ModelKind::Ordinary);
        const QImage icon(modelsDir() + "/Second/ico_Nori.png");
        ASSERT_FALSE(icon.isNull());
        ASSERT_EQ(icon.size(), QSize(184, 240));

        const QImage expected = Framework::Rendering::fitImageToCanvas(
                                    Framework::Rendering::renderSingleFrame(result, {.height = 600, .maskTextureSize = {}}),
                                    QSize(184, 240))
                                    .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const QImage actual = icon.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        int differing = 0;
        QRgb first = actual.pixel(0, 0);
        bool uniform = true;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QColor a = actual.pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                differing += std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8
                             || std::abs(a.blue() - b.blue()) > 8 || std::abs(a.alpha() - b.alpha()) > 8;
                uniform &= actual.pixel(x, y) == first;
            }
        }
        EXPECT_FALSE(uniform);
        EXPECT_LT(differing, actual.width() * actual.height() / 100);
    }
    setInstallDir({});
}
