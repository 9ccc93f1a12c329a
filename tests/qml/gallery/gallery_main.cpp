// The component gallery: every XW component in one custom-framed window, for the end-to-end
// test that drives it from outside with xdotool. Where its parts lie and what they hold is
// written to the state file given as the only argument, and every QML warning or error goes
// to stderr as a line starting "gallery warning:".
#include <clocale>
#include <cstdio>

#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSaveFile>
#include <QUrl>
#include <QtQml/qqml.h>

#include "qml/TestVizaGui.h"

namespace {

void reportWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // The software rasteriser of the virtual display multisamples at most four times; the
    // graphics layer says so and draws the 8-sample shapes and layers with what it has.
    if (message == QLatin1String("Attempted to set unsupported sample count 8"))
        return;
    std::fprintf(stderr, "gallery warning: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

class GalleryState : public QObject
{
    Q_OBJECT
public:
    explicit GalleryState(QString path)
        : path(std::move(path))
    {
    }

    // Replaced whole, so a reader never sees half a state.
    Q_INVOKABLE void write(const QString& text)
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(text.toUtf8());
        file.commit();
    }

private:
    QString path;
};

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: xw_gallery <state file>\n");
        return 2;
    }
    qInstallMessageHandler(reportWarnings);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
    QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));

    QmlTest::TestVizaGui gui;
    qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
    GalleryState state(QString::fromLocal8Bit(argv[1]));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("galleryState"), &state);
    engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}

#include "gallery_main.moc"
