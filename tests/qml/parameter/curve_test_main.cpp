// Qt Quick Test runner for the curve area: a live model with a tracking connection on
// ParamEyeOpen (0..1), its curve editor, the window's curve painter and a probe that reads the
// curve back, handed to the test as context properties. Each run has a HOME of its own.
#include <clocale>
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "ParameterFixture.h"
#include "qml/TestVizaGui.h"
#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/CurvePainter.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"
#include "tracking/control/VexaloControlParameter.h"

// What the test reads of the curve and how it starts each case afresh.
class CurveProbe : public QObject
{
    Q_OBJECT
public:
    CurveProbe(ParameterTest::LiveModel* live, Vexalo::Orvena::Viza::Qml::CurveEditor* editor)
        : live(live)
        , editor(editor)
    {
    }

    Q_INVOKABLE int historySize() const { return editor->historySize(); }
    Q_INVOKABLE int pointCount() const { return int(curve().keyframes.size()); }
    Q_INVOKABLE double pointX(int index) const { return curve().keyframes.value(index).point.x(); }
    Q_INVOKABLE double pointY(int index) const { return curve().keyframes.value(index).point.y(); }
    Q_INVOKABLE QString curveJson() const { return live->settings()->curveJson(id); }
    Q_INVOKABLE void setCurveJson(const QString& json) { live->settings()->setCurveJson(id, json); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // The identity curve with one more key frame at (x, y), nothing selected.
    Q_INVOKABLE void reset(double x, double y)
    {
        Vexalo::Orvena::Framework::Curve fresh;
        if (x > 0)
            fresh.addPoint(QVector2D(float(x), float(y)));
        live->settings()->setCurveJson(id, QString::fromUtf8(fresh.toJson()));
    }

private:
    const Vexalo::Orvena::Framework::Curve& curve() const { return live->settings()->curve(id); }

    ParameterTest::LiveModel* live;
    Vexalo::Orvena::Viza::Qml::CurveEditor* editor;
    const QString id = QStringLiteral("ParamEyeOpen");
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
        live->connect({QStringLiteral("ParamEyeOpen")});
        painter = std::make_unique<Vexalo::Orvena::Viza::CurvePainter>();
        auto* control = new Vexalo::Orvena::Viza::VexaloControlParameter(QStringLiteral("ParamEyeOpen"), live->model);
        painter->setInterface(Vexalo::Orvena::Viza::Qml::createCurvePainterInterface(control));
        editor = new Vexalo::Orvena::Viza::Qml::CurveEditor(control, painter.get(), live->model);
        probe = std::make_unique<CurveProbe>(live.get(), editor);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("curveEditor"), editor);
        engine->rootContext()->setContextProperty(QStringLiteral("curvePainter"), painter.get());
        engine->rootContext()->setContextProperty(QStringLiteral("curveProbe"), probe.get());
    }

    void cleanupTestCase()
    {
        // The painter may sit in the test's item tree; it leaves before the tree goes.
        if (painter)
            painter->setParentItem(nullptr);
        probe.reset();
        live.reset();
        painter.reset();
        Vexalo::Orvena::Framework::disposeFramework();
    }

private:
    QmlTest::TestVizaGui gui;
    std::unique_ptr<ParameterTest::LiveModel> live;
    std::unique_ptr<Vexalo::Orvena::Viza::CurvePainter> painter;
    Vexalo::Orvena::Viza::Qml::CurveEditor* editor = nullptr;
    std::unique_ptr<CurveProbe> probe;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "curve", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "curve_test_main.moc"
