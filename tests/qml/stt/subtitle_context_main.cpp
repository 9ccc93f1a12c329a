// Qt Quick Test runner for the subtitle context over a live core: the test binds to the
// context's properties and asks the probe for the clipboard, the keyring entry (through the
// session bus's own keyring, as another program sees it), the caption folder and a loopback
// stand-in of the streaming program's WebSocket server; the settings page's subtitle card is
// shown over the same context.
#include <clocale>
#include <memory>

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "ObsStandInServer.h"

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "framework/FrameworkStartup.h"
#include "online/stt/SubtitleService.h"
#include "qml/TestVizaGui.h"
#include "qml/stt/SubtitleContext.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"

namespace {

using namespace Vexalo::Orvena;

QByteArray secretTool(const QStringList& args, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), args);
    tool.waitForStarted(5000);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

QStringList entryAttributes()
{
    return {QStringLiteral("user"), Viza::SubtitleService::passwordKey(), QStringLiteral("server"),
            QStringLiteral("orvena VIZA")};
}

} // namespace

class SubtitleProbe : public QObject
{
    Q_OBJECT
public:
    explicit SubtitleProbe(Viza::VizaCore* core)
        : core(core)
    {}
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    Q_INVOKABLE QString dataFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    Q_INVOKABLE QString filePath() const { return core->subtitleService()->filePath(); }
    Q_INVOKABLE QString storedPassword() const
    {
        return QString::fromUtf8(secretTool(QStringList{QStringLiteral("lookup")} + entryAttributes()));
    }
    // A server that asks for PASSWORD; its address.
    Q_INVOKABLE QString startObs(const QString& password)
    {
        obs = std::make_unique<ObsStandInServer>(password);
        return obs->url();
    }
    // The address of a server that has gone: nothing listens there.
    Q_INVOKABLE QString closedObsUrl()
    {
        obs.reset();
        ObsStandInServer gone;
        return gone.url();
    }
    Q_INVOKABLE void storePassword(const QString& value)
    {
        secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=orvena VIZA"),
                               QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")} +
                       entryAttributes() + QStringList{QStringLiteral("type"), QStringLiteral("plaintext")},
                   value.toUtf8());
    }

private:
    Viza::VizaCore* core;
    std::unique_ptr<ObsStandInServer> obs;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        viza_test::drawWindowsAsTheProgramDoes();
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        Framework::startFramework();
        Viza::CoreParts::install({});
        core = std::make_unique<Viza::VizaCore>(&network);
        context = std::make_unique<Viza::Qml::SubtitleContext>(core.get());
        probe = std::make_unique<SubtitleProbe>(core.get());
        // What the screen finds stored when it first asks: written after the core started, so
        // a read at start-up would have found nothing.
        probe->storePassword(QStringLiteral("stored-secret"));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("subtitleContext"), context.get());
        engine->rootContext()->setContextProperty(QStringLiteral("subtitleProbe"), probe.get());
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
    }

    void cleanupTestCase()
    {
        context.reset();
        probe.reset();
        core.reset();
        Viza::CoreParts::install({});
        Framework::disposeFramework();
    }

private:
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    std::unique_ptr<Viza::Qml::SubtitleContext> context;
    std::unique_ptr<SubtitleProbe> probe;
    QmlTest::TestVizaGui gui;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "subtitle", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "subtitle_context_main.moc"
