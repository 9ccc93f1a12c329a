// Qt Quick Test runner for the effect editors and the effect components: the test makes model
// layers of the built-in table (effects.createLayer) to bind components to, and gets a sprite
// sheet picture of 640 x 64 pixels (effects.spriteSheetUrl). Each run has a HOME of its own.
#include <clocale>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "qml/TestVizaGui.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/EffectLayerFactory.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"

class EffectObjects : public QObject
{
    Q_OBJECT
public:
    // A model layer of the id with the table's defaults, alive until the run ends.
    Q_INVOKABLE QObject* createLayer(const QString& id)
    {
        return Vexalo::Orvena::Viza::Qml::createEffectLayer(id, true, this);
    }
    Q_INVOKABLE QUrl spriteSheetUrl()
    {
        const QString path = QDir::temp().filePath(QStringLiteral("sprite-sheet-640x64.png"));
        QImage sheet(640, 64, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        sheet.save(path);
        return QUrl::fromLocalFile(path);
    }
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
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("effects"), &objects);
    }

private:
    QmlTest::TestVizaGui gui;
    EffectObjects objects;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "effect", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "effect_test_main.moc"
