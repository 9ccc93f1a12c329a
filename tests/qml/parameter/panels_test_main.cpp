// Qt Quick Test runner for the parameter window's panes: a live core with a writer-made model
// (tracking connections on ParamEyeOpen and ParamAngleX, an automatic wave on ParamSmile, a
// clock on ParamD44), its parameter settings context with the core's own lip-sync manager, the
// core's input settings as VizaGui.input, and a probe that reads what the panes stored. Under a
// private sound server (VIZA_PULSE_ROOT set) the probe also plugs and unplugs a microphone. Each
// run has a HOME and XDG folders of its own.
#include <clocale>
#include <cmath>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "ParameterFixture.h"
#include "PulseServer.h"
#include "app/TranslationLoader.h"
#include "core/settings/Settings.h"
#include "qml/input/InputSettings.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/lipsync/LipSync.h"

// The GUI root as the panes reach it: only the input settings.
class PanelsGui : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* input READ input CONSTANT)
public:
    QObject* input() const { return m_input; }
    void setInput(QObject* input) { m_input = input; }

private:
    QObject* m_input = nullptr;
};

class PanelsProbe : public QObject
{
    Q_OBJECT
public:
    PanelsProbe(ParameterTest::LiveModel* live, QQmlEngine* engine)
        : live(live),
          engine(engine)
    {}

    Q_INVOKABLE double trackingScale(const QString& id) const
    {
        const auto c = live->settings()->connectionFor(id);
        return c ? c->scale : -1;
    }
    // The smoothing as stored: one minus the share of each new sample.
    Q_INVOKABLE double trackingDelay(const QString& id) const
    {
        const auto c = live->settings()->connectionFor(id);
        return c ? 1.0 - c->weight : -1;
    }
    Q_INVOKABLE bool trackingInvert(const QString& id) const
    {
        const auto c = live->settings()->connectionFor(id);
        return c && c->invert;
    }
    Q_INVOKABLE int automationCycle(const QString& id) const
    {
        const auto c = live->settings()->automationConnectionFor(id);
        return c ? c->cycle : -1;
    }
    Q_INVOKABLE int curvePointCount(const QString& id) const
    {
        const auto c = live->settings()->connectionFor(id);
        return c ? int(c->curve.keyframes.size()) : -1;
    }
    // Every connection back as the test began.
    Q_INVOKABLE void resetConnections()
    {
        live->connect({QStringLiteral("ParamEyeOpen"), QStringLiteral("ParamAngleX")}, QStringLiteral("ParamSmile"),
                      QStringLiteral("ParamD44"));
    }
    Q_INVOKABLE void setTimeOffsetHours(int hours) { live->core->settings()->setTimeOffsetHours(hours); }

    // The English texts, or the Japanese source texts.
    Q_INVOKABLE bool setEnglish(bool on)
    {
        // The program's own translator: a form's fixed texts are kept once, under its name.
        translations.remove();
        bool ok = true;
        if (on) {
            translations.loadFile(QStringLiteral("translation/tr_en.qm"));
            ok = translations.translator() && !translations.translator()->isEmpty();
        }
        engine->retranslate();
        return ok;
    }

    // A microphone of the private sound server, plugged or unplugged; false without a server.
    Q_INVOKABLE bool plugMicrophone()
    {
        if (PulseServer::root().isEmpty() || microphone)
            return false;
        microphone = std::make_unique<PulseServer::PipeSource>("panelmic");
        return !microphone->device().isNull();
    }
    Q_INVOKABLE bool unplugMicrophone()
    {
        if (!microphone)
            return false;
        const bool ok = microphone->unplug();
        microphone.reset();
        return ok;
    }
    // A second of a loud 220 Hz tone into the microphone, written in real time.
    Q_INVOKABLE void sound()
    {
        if (!microphone)
            return;
        std::vector<float> samples(48000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 220.0f * float(i) / 48000.0f);
        microphone->speak(std::move(samples));
    }

private:
    ParameterTest::LiveModel* live;
    QQmlEngine* engine;
    Vexalo::Orvena::Viza::TranslationLoader translations;
    std::unique_ptr<PulseServer::PipeSource> microphone;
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
        ParameterTest::LiveModel::startFramework();
        live = std::make_unique<ParameterTest::LiveModel>();
        if (!live->loaded)
            qFatal("The writer-made model did not load");
        live->connect({QStringLiteral("ParamEyeOpen"), QStringLiteral("ParamAngleX")}, QStringLiteral("ParamSmile"),
                      QStringLiteral("ParamD44"));
        // The window's objects of the model: its control and source parameters.
        live->model->setupUi();
        live->core->lipSyncManager()->analyser()->setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
        context =
            std::make_unique<Vexalo::Orvena::Viza::Qml::ParameterSettingsContext>(live->model, live->core->clipboard());
        input = std::make_unique<Vexalo::Orvena::Viza::Qml::InputSettings>(live->core.get());
        gui.setInput(input.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        probe = std::make_unique<PanelsProbe>(live.get(), engine);
        engine->rootContext()->setContextProperty(QStringLiteral("paramCtx"), context.get());
        engine->rootContext()->setContextProperty(QStringLiteral("panelsProbe"), probe.get());
    }

    void cleanupTestCase()
    {
        if (probe)
            probe->unplugMicrophone();
        probe.reset();
        context.reset();
        input.reset();
        live.reset();
        Vexalo::Orvena::Framework::disposeFramework();
    }

private:
    PanelsGui gui;
    std::unique_ptr<ParameterTest::LiveModel> live;
    std::unique_ptr<Vexalo::Orvena::Viza::Qml::ParameterSettingsContext> context;
    std::unique_ptr<Vexalo::Orvena::Viza::Qml::InputSettings> input;
    std::unique_ptr<PanelsProbe> probe;
};

int main(int argc, char** argv)
{
    // The sound server's runtime folder, where its launcher set one, stays.
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "panels", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "panels_test_main.moc"
