// viza-camera-probe <camera id> <frames> <folder>
// Opens a camera through the camera handler, as a tracking input does, and saves the frames it
// delivers as frame-000.png, frame-001.png, ... in the folder. Exit code 0 when all frames came,
// 1 on a camera failure or after 20 s without them, 2 for bad arguments.
#include <clocale>
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include "tracking/capture/CameraHandler.h"

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = app.arguments();
    bool counted = false;
    const int wanted = arguments.size() == 4 ? arguments[2].toInt(&counted) : 0;
    if (!counted || wanted <= 0) {
        std::fprintf(stderr, "usage: viza-camera-probe <camera id> <frames> <folder>\n");
        return 2;
    }
    const QDir folder(arguments[3]);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "viza-camera-probe: cannot make %s\n", qPrintable(arguments[3]));
        return 2;
    }

    Vexalo::Orvena::Viza::CameraHandler handler(arguments[1]);
    if (!handler.hasCamera() && !handler.isRequestingPermission()) {
        std::fprintf(stderr, "viza-camera-probe: cannot open camera %s\n", qPrintable(arguments[1]));
        return 1;
    }
    int saved = 0;
    int result = 1;
    QObject::connect(&handler, &Vexalo::Orvena::Viza::CameraHandler::updated, &app, [&](const QImage& image) {
        if (saved >= wanted)
            return;
        const QString name = folder.filePath(QStringLiteral("frame-%1.png").arg(saved, 3, 10, QLatin1Char('0')));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "viza-camera-probe: cannot write %s\n", qPrintable(name));
            app.exit(1);
            return;
        }
        if (++saved == wanted) {
            result = 0;
            app.quit();
        }
    });
    QObject::connect(&handler, &Vexalo::Orvena::Viza::CameraHandler::errorOccurred, &app, [&](const QString& text) {
        std::fprintf(stderr, "viza-camera-probe: %s\n", qPrintable(text));
        app.exit(1);
    });
    QTimer::singleShot(20000, &app, [&] { app.exit(1); });
    const int code = app.exec();
    return code != 0 ? code : result;
}
