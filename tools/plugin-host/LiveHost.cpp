#include "LiveHost.h"

#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSocketNotifier>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"

using namespace Vexalo::Orvena;

LiveHost::LiveHost() = default;

LiveHost::~LiveHost()
{
    frames.stop();
    core.reset();
    Viza::CoreParts::install({});
}

bool LiveHost::start(quint16 port)
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    const auto written =
        rig ? demo::writeModelFolder(demo::demoCharacter(), *rig, folder.filePath("demo").toStdString())
            : std::expected<std::string, std::string>(std::unexpected(std::string("no rig")));
    if (!written) {
        std::fprintf(stderr, "[viza-plugin-host] the demo character could not be written\n");
        return false;
    }
    Viza::CoreParts parts;
    parts.apiPluginManager = &Viza::createApiPluginManager;
    Viza::CoreParts::install(parts);
    network = std::make_unique<QNetworkAccessManager>();
    core = std::make_unique<Viza::VizaCore>(network.get());
    auto* scene = new Viza::Scene(core->sceneManager());
    if (!scene->addModel(QUrl::fromLocalFile(QString::fromStdString(*written)))) {
        std::fprintf(stderr, "[viza-plugin-host] the demo character did not load\n");
        return false;
    }
    core->setCurrentSceneId(scene->id());
    Viza::ApiPluginManager* manager = core->apiPluginManager();
    if (!manager)
        return false;
    // A switch the settings left on listens on its stored port; otherwise on the one asked for.
    if (!manager->isListening()) {
        manager->setPort(port);
        manager->startListening();
    }
    if (!manager->isListening()) {
        std::fprintf(stderr, "[viza-plugin-host] cannot listen\n");
        return false;
    }
    connect(&frames, &QTimer::timeout, this, [this] {
        frameNs += 33'333'333;
        core->update(frameNs);
    });
    frames.start(33);

    input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, &LiveHost::readCommands);
    return true;
}

quint16 LiveHost::port() const
{
    Viza::ApiPluginManager* manager = core ? core->apiPluginManager() : nullptr;
    return manager ? quint16(manager->port()) : 0;
}

void LiveHost::readCommands()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        input->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    pendingInput.append(buffer, got);
    qsizetype end;
    while ((end = pendingInput.indexOf('\n')) >= 0) {
        const QByteArray line = pendingInput.left(end).trimmed();
        pendingInput.remove(0, end + 1);
        if (!line.isEmpty())
            command(line);
    }
}

void LiveHost::command(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.value(0);
    bool rowRead = false;
    const int row = words.value(1).toInt(&rowRead);
    bool done = false;
    Viza::ApiPluginManager* manager = core ? core->apiPluginManager() : nullptr;
    Viza::ApiPluginList* list = manager ? manager->pluginList() : nullptr;
    using Role = Viza::ApiPluginList::Role;
    if (list && rowRead && row >= 0 && row < list->rowCount()) {
        const QModelIndex at = list->index(row);
        if (verb == "enable") {
            // As the window's "yes": approved first, then enabled.
            list->setData(at, true, int(Role::pluginApproved));
            list->setData(at, true, int(Role::pluginEnabled));
            done = true;
        } else if (verb == "disable") {
            list->setData(at, false, int(Role::pluginEnabled));
            done = true;
        } else if (verb == "track") {
            // As the model's choice of a tracking device: the scene models follow the row's plug-in.
            const QString token = list->recordAt(row).token;
            for (Viza::Scene* scene : core->scenes()) {
                for (Viza::Model* model : scene->models())
                    model->setPluginTrackingDeviceToken(token);
            }
            done = !token.isEmpty();
        }
    }
    const QJsonObject ack{{"ack", QString::fromUtf8(verb)}, {"row", row}, {"done", done}};
    std::printf("%s\n", QJsonDocument(ack).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    if (verb == "quit")
        QCoreApplication::quit();
}
