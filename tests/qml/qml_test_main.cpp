// Qt Quick Test runner for the component library: the components come from the compiled-in
// resources (linked directly, so they are registered before main) and import as the program's
// screens do. Each run has a HOME and XDG folders of its own, so the QML settings never touch
// the user's files.
#include <clocale>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "online/stt/SpeechLibrary.h"
#include "qml/NetworkRecorder.h"
#include "qml/TestVizaGui.h"
#include "qtex/Dialogs.h"
#include "support/IsolatedHome.h"
#include "support/QuickTestLoop.h"

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.2"));
        // The About box lists the speech library when it loads: it lies beside the program,
        // where the build puts it, not beside the test.
        Vexalo::Orvena::Stt::Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // A one-second clip made with ffmpeg at build time, for the video components.
        engine->rootContext()->setContextProperty(QStringLiteral("testVideoUrl"),
                                                  QUrl::fromLocalFile(QStringLiteral(VIZA_TEST_VIDEO)));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->setNetworkAccessManagerFactory(&network);
        engine->rootContext()->setContextProperty(QStringLiteral("networkRequests"), &network);
        Vexalo::Orvena::QtEx::setAboutQtPresenter([this] { gui.countAboutQt(); });
    }

private:
    QmlTest::TestVizaGui gui;
    QmlTest::NetworkRecorder network;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    viza_test::renderOnTheTestThread();
    std::setlocale(LC_NUMERIC, "C");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "xw", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "qml_test_main.moc"
