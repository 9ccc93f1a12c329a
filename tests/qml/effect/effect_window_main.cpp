// Qt Quick Test runner for the effect window: a scene of a live core with the window's effect
// context and the options context, presets written into the effects folder, an official
// catalogue whose server cannot be reached (its presets are not on disk and every download of
// one fails), and the desktop's folder opener and file picker answered at once. Each run has a
// HOME of its own.
#include <clocale>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/FrameworkStartup.h"
#include "online/account/UrlOpener.h"
#include "online/content/DownloadManager.h"
#include "qml/TestVizaGui.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/option/OptionContext.h"
#include "qtex/Dialogs.h"
#include "support/IsolatedHome.h"
#include "support/ProgramFrameGate.h"

using namespace Vexalo::Orvena;

class EffectWindowGui : public QmlTest::TestVizaGui
{
    Q_OBJECT
    Q_PROPERTY(QObject* optionContext READ optionContext CONSTANT)
public:
    QObject* optionContext() const { return options; }
    QObject* options = nullptr;
};

// What the tests ask of the program side: presets on disk, the folders the desktop was asked
// to open and the preset file the picker answers with.
class EffectWindowProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)
    Q_PROPERTY(bool openerWorks MEMBER openerWorks)
    Q_PROPERTY(QString pickedFile MEMBER pickedFile)
public:
    explicit EffectWindowProbe(Viza::VizaCore* core)
        : core(core)
    {}

    QStringList openedUrls() const { return opened; }
    void addOpened(const QUrl& url)
    {
        opened.append(url.toString());
        emit openedUrlsChanged();
    }

    Q_INVOKABLE QString effectsFolder() const { return Viza::effectsDir(); }
    // A preset of the effects folder whose document is the given text.
    Q_INVOKABLE bool installPreset(const QString& name, const QString& json)
    {
        const QString folder = QDir(Viza::effectsDir()).filePath(name);
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name + QStringLiteral(".effect.json")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json.toUtf8()) < 0)
            return false;
        file.close();
        // As when the catalogue arrives: the settings read the folder again and the list follows.
        emit core->downloadManager()->effectInfoDownloaded();
        return true;
    }
    // A preset outside the effects folder, for the picker to hand over.
    Q_INVOKABLE QString writeOutside(const QString& name, const QString& json)
    {
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(name);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".effect.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json.toUtf8()) < 0)
            return QString();
        return path;
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE void forget()
    {
        opened.clear();
        emit openedUrlsChanged();
    }

    bool openerWorks = true;
    QString pickedFile;

signals:
    void openedUrlsChanged();

private:
    Viza::VizaCore* core = nullptr;
    QStringList opened;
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
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        Framework::startFramework();
        Viza::CoreParts::install({});
        core = std::make_unique<Viza::VizaCore>(&network);
        probe = std::make_unique<EffectWindowProbe>(core.get());

        // Two official presets that are not on disk; their server refuses every connection.
        Viza::OfficialContentInfo catalogue;
        for (const char* name : {"Sparkle", "Haze"}) {
            Viza::OfficialEffectInfo entry;
            entry.name = QString::fromLatin1(name);
            entry.file = entry.name + QStringLiteral(".zip");
            catalogue.effects.append(entry);
        }
        core->downloadManager()->setCatalogue(QUrl(QStringLiteral("http://127.0.0.1:9")), catalogue);

        QtEx::setMessageBoxPresenter([](const QtEx::MessageBoxRequest&) { return QMessageBox::Ok; });
        QtEx::setOpenFilePresenter([this](const QString&, const QString&) { return probe->pickedFile; });
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            probe->addOpened(url);
            return probe->openerWorks;
        });

        scene = core->createScene();
        effects = std::make_unique<Viza::Qml::EffectContext>(core.get(), quint64(scene->id()));
        options = std::make_unique<Viza::Qml::OptionContext>(core.get());
        gui.options = options.get();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
        engine->rootContext()->setContextProperty(QStringLiteral("liveEffects"), effects.get());
        engine->rootContext()->setContextProperty(QStringLiteral("effectProbe"), probe.get());
    }

    void cleanupTestCase()
    {
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        Oidc::setUrlOpener(std::move(previousOpener));
        gui.options = nullptr;
        options.reset();
        effects.reset();
        probe.reset();
        core.reset();
        Viza::CoreParts::install({});
        Framework::disposeFramework();
    }

private:
    EffectWindowGui gui;
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    std::unique_ptr<EffectWindowProbe> probe;
    std::unique_ptr<Viza::Qml::EffectContext> effects;
    std::unique_ptr<Viza::Qml::OptionContext> options;
    Oidc::UrlOpener previousOpener;
};

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    std::setlocale(LC_NUMERIC, "C");
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "effect_window", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "effect_window_main.moc"
