// Another program on the same desktop: maps a window, takes the keyboard focus and says so on
// its output, then stays until it is ended.
#include <cstdio>

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(QStringLiteral("focus window"));
    window.resize(200, 120);
    window.setPosition(600, 400);
    window.show();
    window.requestActivate();
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, [&window](QWindow* focused) {
        if (focused == &window) {
            std::printf("focused\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
