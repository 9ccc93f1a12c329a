// Qt Quick Test runner for the parameter settings window: a live core running its frames, with
// the demo character (copied into a folder of the test's own) and a writer-made model in one
// scene, a parameter settings context for each, the message boxes and file dialogs answered by
// the test, and a probe that reads the models back and compares pictures. Each run has a HOME
// and XDG folders of its own.
#include <clocale>
#include <cmath>
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "ParameterFixture.h"
#include "app/Clipboard.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "qml/TestVizaGui.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qtex/Dialogs.h"
#include "support/CopyFolder.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"
#include "tracking/SourceAttributes.h"

namespace {

namespace Viza = Vexalo::Orvena::Viza;
namespace Fw = Vexalo::Orvena::Framework;

// The writer's sample model with eight more parameters that nothing connects, and a drawable
// "FreeMesh" that only ParamFree1 and ParamFree2 move.
Fw::ModelFiles writerFiles()
{
    Fw::ModelFiles files = ParameterTest::editorFiles(false);
    viza::moc3::Model model = ParameterTest::editorModel();
    for (int i = 1; i <= 8; ++i)
        model.parameters.push_back(
            {.id = "ParamFree" + std::to_string(i), .minimum = -10.0f, .maximum = 10.0f, .defaultValue = 0.0f});
    viza::moc3::ArtMesh mesh = viza::moc3::ArtMesh::quad("FreeMesh", "PartRoot", 0.2f);
    mesh.axes = {{"ParamFree1", {-10, 10}}, {"ParamFree2", {-10, 10}}};
    const viza::moc3::ArtMeshKeyform rest = mesh.keyforms[0];
    mesh.keyforms.clear();
    for (int i = 0; i < 4; ++i) {
        viza::moc3::ArtMeshKeyform keyform = rest;
        keyform.positions[0] += 0.01f * static_cast<float>(i + 1);
        mesh.keyforms.push_back(keyform);
    }
    model.artMeshes.push_back(mesh);
    files.entries.insert("small.moc3", ModelTest::mocBytes(model));
    return files;
}

} // namespace

// What the tests read of the models and how they answer the program's questions.
class WindowProbe : public QObject
{
    Q_OBJECT
public:
    WindowProbe(const QString& demoFolder, Viza::Model* demo, Viza::Model* writer, Viza::Clipboard* clipboard)
        : clipboard(clipboard),
          folder(demoFolder),
          demo(demo),
          writer(writer)
    {
        Vexalo::Orvena::QtEx::setMessageBoxPresenter([this](const Vexalo::Orvena::QtEx::MessageBoxRequest& request) {
            shownBoxes.append(request.title + ": " + request.text);
            return QMessageBox::Ok;
        });
        Vexalo::Orvena::QtEx::setOpenFilePresenter([this](const QString&, const QString&) { return openAnswer; });
        Vexalo::Orvena::QtEx::setSaveFileUrlPresenter([this](const QString&, const QUrl&) { return saveAnswer; });
    }
    ~WindowProbe() override
    {
        Vexalo::Orvena::QtEx::setMessageBoxPresenter(nullptr);
        Vexalo::Orvena::QtEx::setOpenFilePresenter(nullptr);
        Vexalo::Orvena::QtEx::setSaveFileUrlPresenter(nullptr);
    }

    Q_INVOKABLE double value(const QString& model, const QString& id) const
    {
        const Fw::Parameter* p = parameter(model, id);
        return p ? p->value() : std::nan("");
    }
    Q_INVOKABLE double defaultValue(const QString& model, const QString& id) const
    {
        const Fw::Parameter* p = parameter(model, id);
        return p ? p->defaultValue() : std::nan("");
    }
    // The controls the live settings connect to a source ("Auto", "Time24h" and "Time12h"
    // included), in their order.
    Q_INVOKABLE QStringList connected(const QString& model, const QString& sourceId) const
    {
        Viza::Model* m = find(model);
        return m && m->vizaSettings() ? m->vizaSettings()->controlIdsForSource(sourceId) : QStringList();
    }
    // Every setting of the control is removed, so it is free to connect.
    Q_INVOKABLE void disconnect(const QString& model, const QStringList& controlIds)
    {
        Viza::Model* m = find(model);
        Fw::VizaSettings* live = m ? m->vizaSettings() : nullptr;
        if (!live)
            return;
        for (const QString& id : controlIds) {
            while (live->anyConnectionFor(id))
                live->removeConnection(id);
        }
    }
    Q_INVOKABLE void connectTracking(const QString& model, const QString& sourceId, const QString& controlId)
    {
        Viza::Model* m = find(model);
        if (!m || !m->vizaSettings())
            return;
        Fw::TrackingConnection connection;
        connection.sourceId = sourceId;
        connection.controlId = controlId;
        m->vizaSettings()->addConnection(connection);
    }
    // A fresh context over the model, as the main window context makes one for another model.
    Q_INVOKABLE QObject* makeContext(const QString& model)
    {
        Viza::Model* m = find(model);
        if (!m)
            return nullptr;
        auto* context = new Viza::Qml::ParameterSettingsContext(m, nullptr, this);
        QQmlEngine::setObjectOwnership(context, QQmlEngine::CppOwnership);
        return context;
    }
    Q_INVOKABLE void dropContext(QObject* context)
    {
        if (context && context->parent() == this)
            context->deleteLater();
    }
    Q_INVOKABLE bool registerAttribute(const QString& id, const QString& source, const QString& category)
    {
        return Fw::SourceAttributes::append({id, source, category, 1.0f, 0.0f, 0.0f, false});
    }
    Q_INVOKABLE void unregisterAttribute(const QString& id) { Fw::SourceAttributes::remove(id); }

    Q_INVOKABLE QStringList boxes() const { return shownBoxes; }
    Q_INVOKABLE void clearBoxes() { shownBoxes.clear(); }
    Q_INVOKABLE void setOpenAnswer(const QString& path) { openAnswer = path; }
    Q_INVOKABLE void setSaveAnswer(const QUrl& url) { saveAnswer = url; }
    // The live settings the copy command put on the program's own clipboard.
    Q_INVOKABLE QString copiedSettings() const
    {
        return clipboard ? QString::fromUtf8(clipboard->vizaJson()) : QString();
    }
    Q_INVOKABLE QString demoFolder() const { return folder; }
    Q_INVOKABLE QString temporaryFolder() const { return QDir::homePath(); }
    Q_INVOKABLE bool fileExists(const QString& path) const { return QFile::exists(path); }

    // Under a sound server of the test's own (PULSE_SERVER, with-pulseaudio.sh): a null sink for
    // the clips' sound, and the number of streams playing into it.
    Q_INVOKABLE bool soundServer() const { return qEnvironmentVariableIsSet("PULSE_SERVER"); }
    Q_INVOKABLE bool loadNullSink() const
    {
        return QProcess::execute(QStringLiteral("pactl"),
                                 {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=viza_clips")}) == 0;
    }
    Q_INVOKABLE int playingStreams() const
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(10000))
            return -1;
        const QByteArray lines = pactl.readAllStandardOutput().trimmed();
        return lines.isEmpty() ? 0 : int(lines.count('\n')) + 1;
    }

    // What the QML settings store holds on disk for a key of a group, read by a store of its own.
    Q_INVOKABLE QVariant storedSetting(const QString& group, const QString& key) const
    {
        QSettings().sync();
        QSettings stored(QSettings().fileName(), QSettings::IniFormat);
        return stored.value(group + QLatin1Char('/') + key);
    }

    // Empty when the picture saved at `path` matches the stored one (same size, every channel
    // within `tolerance`, at most `spread` of the pixels off); else why not. With the
    // environment variable VIZA_UPDATE_PICTURES set, the stored picture is replaced.
    Q_INVOKABLE QString comparePicture(const QString& path, const QString& name, int tolerance, double spread) const
    {
        const QString stored = QStringLiteral(VIZA_PARAMETER_PICTURES "/%1.png").arg(name);
        const QImage actual = QImage(path).convertToFormat(QImage::Format_ARGB32);
        if (actual.isNull())
            return QStringLiteral("no picture at ") + path;
        if (!qEnvironmentVariable("VIZA_UPDATE_PICTURES").isEmpty()) {
            actual.save(stored);
            return {};
        }
        const QImage expected = QImage(stored).convertToFormat(QImage::Format_ARGB32);
        if (expected.size() != actual.size())
            return QStringLiteral("size %1x%2, stored %3x%4")
                .arg(actual.width())
                .arg(actual.height())
                .arg(expected.width())
                .arg(expected.height());
        qint64 off = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                if (std::abs(qRed(a) - qRed(e)) > tolerance || std::abs(qGreen(a) - qGreen(e)) > tolerance ||
                    std::abs(qBlue(a) - qBlue(e)) > tolerance)
                    ++off;
            }
        }
        const double share = double(off) / double(qint64(actual.width()) * actual.height());
        if (share > spread)
            return QStringLiteral("%1 of the pixels differ").arg(share);
        return {};
    }

private:
    Viza::Model* find(const QString& model) const
    {
        return model == QLatin1String("demo") ? demo : model == QLatin1String("writer") ? writer : nullptr;
    }
    const Fw::Parameter* parameter(const QString& model, const QString& id) const
    {
        Viza::Model* m = find(model);
        return m ? m->parameter(id) : nullptr;
    }

    Viza::Clipboard* clipboard;
    QString folder;
    Viza::Model* demo;
    Viza::Model* writer;
    QStringList shownBoxes;
    QString openAnswer;
    QUrl saveAnswer;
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
        QStandardPaths::setTestModeEnabled(true);
        Fw::startFramework();
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);
        scene = core->createScene();
        const QString folder = QDir(QDir::homePath()).filePath(QStringLiteral("models/Nori"));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder);
        auto added = scene->addModel(QUrl::fromLocalFile(folder + QStringLiteral("/Nori.model3.json")));
        if (!added.has_value() || !*added)
            qFatal("The demo character did not load");
        demo = *added;
        demo->setupUi();
        writer = new Viza::Model(scene, false, scene);
        if (writer->setModelFiles(writerFiles()).has_value())
            qFatal("The writer-made model did not load");
        writer->setupUi();
        demoContext = new Viza::Qml::ParameterSettingsContext(demo, core->clipboard(), scene);
        writerContext = new Viza::Qml::ParameterSettingsContext(writer, core->clipboard(), scene);
        probe = std::make_unique<WindowProbe>(folder, demo, writer, core->clipboard());
        // The frames run as the program runs them, so previews and tracking reach the models.
        clock.start();
        frames.setInterval(16);
        QObject::connect(&frames, &QTimer::timeout, [this] { core->update(clock.nsecsElapsed()); });
        frames.start();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("demoContext"), demoContext);
        engine->rootContext()->setContextProperty(QStringLiteral("writerContext"), writerContext);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), probe.get());
    }

    void cleanupTestCase()
    {
        frames.stop();
        probe.reset();
        delete demoContext;
        delete writerContext;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core.reset();
        Fw::disposeFramework();
    }

private:
    QmlTest::TestVizaGui gui;
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    Viza::Model* demo = nullptr;
    Viza::Model* writer = nullptr;
    Viza::Qml::ParameterSettingsContext* demoContext = nullptr;
    Viza::Qml::ParameterSettingsContext* writerContext = nullptr;
    std::unique_ptr<WindowProbe> probe;
    QElapsedTimer clock;
    QTimer frames;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "parameter_window", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "window_test_main.moc"
