// The live model's viza.json: the first one written beside the model, loading, saving, pasting,
// and single connections.
#include <stdexcept>
#include <utility>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaJsonFile.h"
#include "framework/vizasettings/VizaSettings.h"
#include "tracking/control/TransformControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza {

namespace {
// The viza.json files of the model's folder. The loader takes the first one it can read; when
// the folder has some but the live settings came from none, they are damaged or of a newer
// version, and belong to the user all the same.
QStringList vizaJsonFilesIn(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({QStringLiteral("*.viza.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// A file of the model's own folder loaded or saved last is the one its next load takes; an
// export to another folder changes nothing.
void noteVizaJsonFile(const Model* model, const QString& path, QString& name)
{
    const QString home = model->homeDir();
    const QFileInfo file(path);
    if (!home.isEmpty() && QDir(file.absolutePath()) == QDir(home))
        name = file.fileName();
}
} // namespace

void Model::initAnimationGraph()
{
    Framework::VizaSettings* live = vizaSettings();
    // An archive's own viza.json has no path, but its connections are the user's all the same.
    if (live->filePath().isEmpty() && !d->vizaJsonRead) {
        Framework::ParameterSettings defaults;
        Framework::buildDefaultConnections(defaults, *this);
        live->setParameterSettings(defaults);
        const QString home = homeDir();
        if (!home.isEmpty() && !Framework::Model::name().isEmpty() && !home.startsWith(QLatin1Char(':'))) {
            const QStringList unread = vizaJsonFilesIn(home);
            if (!unread.isEmpty()) {
                qWarning() << "[Model::initAnimationGraph] The model folder's viza.json could not be read; it is"
                           << "left as it is and the default connections are not saved:" << unread;
            } else {
                // The model loads whatever happens to its first file.
                try {
                    saveVizaJson();
                } catch (const std::exception& e) {
                    qWarning() << "[Model::initAnimationGraph] Failed to write the first viza.json:" << e.what();
                }
            }
        }
    }
    setupUi();
    connect(live, &Framework::VizaSettings::loaded, this, &Model::rebuildUi, Qt::UniqueConnection);
}

void Model::loadVizaJson(const QUrl& url)
{
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        throw std::runtime_error("File not found!!");
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Failed to open viza.json file!!");
    const QByteArray bytes = file.readAll();
    Framework::VizaSettings* live = vizaSettings();
    // A file that fails to load changes nothing: above all it must not become the target of the
    // next save, which would write the current settings over it.
    Framework::Physics* model = physics();
    const QList<float> weights = model ? model->outputWeights() : QList<float>();
    const QString previousPath = live->filePath();
    const bool previousRead = d->vizaJsonRead;
    if (model)
        model->setAllOutputWeights(1.0f);
    live->setFilePath(path);
    d->vizaJsonRead = true;
    try {
        live->loadJson(bytes);
    } catch (...) {
        live->setFilePath(previousPath);
        d->vizaJsonRead = previousRead;
        if (model)
            model->setOutputWeights(weights);
        throw;
    }
    noteVizaJsonFile(this, path, d->vizaJsonName);
    qInfo() << "Loaded viza.json from:" << path;
    emit vizaJsonLoaded();
}

namespace {

// The file the model's settings are saved to without a choice: the one they came from, else
// the default one beside the model.
bool isOwnVizaJson(Framework::VizaSettings* live, const QString& path)
{
    const QString own = live->filePath().isEmpty() ? Framework::defaultVizaJsonPath(live) : live->filePath();
    if (own.isEmpty())
        return false;
    const QFileInfo written(path);
    const QFileInfo ownFile(own);
    if (written.canonicalFilePath().isEmpty() || ownFile.canonicalFilePath().isEmpty())
        return QDir::cleanPath(written.absoluteFilePath()) == QDir::cleanPath(ownFile.absoluteFilePath());
    return written.canonicalFilePath() == ownFile.canonicalFilePath();
}

} // namespace

void Model::saveVizaJson(const QUrl& url)
{
    if (!url.isLocalFile())
        throw std::logic_error("Path is not local file");
    const QString path = url.toLocalFile();
    Framework::VizaSettings* live = vizaSettings();
    // Written in full or not at all, synced before it replaces the earlier file; a file there
    // that this program could not read back is kept as a backup first.
    const std::expected<QString, QString> written = Framework::writeVizaJsonFile(path, live->toJson());
    if (!written)
        throw std::runtime_error(written.error().toStdString());
    if (!written->isEmpty())
        qWarning() << "[Model::saveVizaJson] The viza.json it replaced was kept as:" << *written;
    // A copy written elsewhere saves nothing of the model's own file, whose edits the exit's
    // question must still offer to keep.
    if (isOwnVizaJson(live, path))
        live->setEdited(false);
    noteVizaJsonFile(this, path, d->vizaJsonName);
    qInfo() << "Saved viza.json to:" << path;
    emit vizaJsonSaved();
}

void Model::saveVizaJson()
{
    Framework::VizaSettings* live = vizaSettings();
    QString target = live->filePath();
    if (target.isEmpty()) {
        target = Framework::defaultVizaJsonPath(live);
        if (QFileInfo(target).fileName() == QLatin1String("default.viza.json"))
            qWarning() << "default.viza.json!!";
    }
    // A model from an archive has no folder: the default name alone would land in whatever
    // folder the program runs in.
    if (target.isEmpty() || QDir::isRelativePath(target))
        throw std::runtime_error("No folder to save viza.json in!! Save it to a chosen file.");
    saveVizaJson(QUrl::fromLocalFile(target));
}

void Model::pasteVizaJson(const QByteArray& bytes)
{
    Framework::VizaSettings* live = vizaSettings();
    const Framework::VizaSettingsDocument current =
        live->document() ? *live->document() : Framework::VizaSettingsDocument{};
    const Framework::VizaSettingsDocument pasted = Framework::convertVizaJson(bytes);
    if (!current.isValid() || !pasted.isValid()) {
        qWarning() << "Failed to copy settings. Invalid viza.json!";
        return;
    }
    if (current.parameterSettings && pasted.parameterSettings) {
        Framework::ParameterSettings merged = *current.parameterSettings;
        bool changed = false;
        auto clear = [&merged](const QString& id) {
            while (merged.findTrackingConnection(id) || merged.findAutomationConnection(id) || merged.findTimeConnection(id))
                merged.remove(id);
        };
        for (const Framework::TrackingConnection& t : pasted.parameterSettings->trackingConnections) {
            if (merged.findTrackingConnection(t.controlId)) {
                merged.setTrackingConnection(t);
                changed = true;
            } else if (!hasControl(t.controlId)) {
                qDebug() << "not found tracking connection" << t.sourceId << t.controlId;
            } else {
                qDebug() << "add tracking connection" << t.sourceId << t.controlId;
                clear(t.controlId);
                merged.add(t);
                changed = true;
            }
        }
        for (const Framework::AutomationConnection& a : pasted.parameterSettings->automationConnections) {
            if (merged.findAutomationConnection(a.controlId)) {
                merged.setAutomationConnection(a);
                changed = true;
            } else if (!hasControl(a.controlId)) {
                qDebug() << "not found automation connection" << a.controlId;
            } else {
                qDebug() << "add automation connection" << a.controlId;
                clear(a.controlId);
                merged.add(a);
                changed = true;
            }
        }
        for (const Framework::TimeConnection& t : pasted.parameterSettings->timeConnections) {
            if (merged.findTimeConnection(t.controlId))
                continue;
            if (!hasControl(t.controlId)) {
                qDebug() << "not found time connection" << t.controlId;
                continue;
            }
            qDebug() << "add time connection" << t.controlId;
            clear(t.controlId);
            merged.add(t);
            changed = true;
        }
        if (changed)
            live->setParameterSettings(merged);
    }
    live->setPhysicsWeightWhole(pasted.physicsWeight.whole);
    if (pasted.physicsWeight.values.size() == current.physicsWeight.values.size())
        live->setPhysicsWeights(pasted.physicsWeight.values);
}

QString Model::vizaJsonName() const
{
    return d->vizaJsonName;
}

std::optional<Model::VizaJsonNotice> Model::takeVizaJsonNotice()
{
    return std::exchange(d->vizaJsonNotice, std::nullopt);
}

void Model::addTrackingConnection(const QString& sourceName, const QString& controlId)
{
    const Framework::Parameter* p = parameter(controlId);
    vizaSettings()->addConnection(p ? Framework::trackingConnectionFor(sourceName, *p)
                                    : Framework::defaultTrackingConnection(sourceName, controlId));
    emit trackingConnectionAdded();
}

void Model::addAutomationConnection(const QString& controlId, float minimum, float maximum)
{
    vizaSettings()->addConnection(Framework::defaultAutomationConnection(controlId, minimum, maximum));
    emit automationConnectionAdded();
}

void Model::addTimeConnection(const QString& controlId, int mode)
{
    using Mode = Framework::TimeConnection::Mode;
    // Only the two modes the file format knows are stored.
    if (mode != int(Mode::Time24h) && mode != int(Mode::Time12h))
        throw std::logic_error("Invalid time connection mode!! (Model::addTimeConnection)");
    vizaSettings()->addConnection(Framework::TimeConnection{controlId, static_cast<Mode>(mode)});
    emit timeConnectionAdded();
}

bool Model::swapConnectionSources(const QString& sourceA, const QString& sourceB)
{
    Framework::VizaSettings* live = vizaSettings();
    const QStringList drivenByA = live->controlIdsForSource(sourceA);
    const QStringList drivenByB = live->controlIdsForSource(sourceB);
    if (drivenByA.isEmpty() && drivenByB.isEmpty())
        return false;
    auto move = [live](const QStringList& ids, const QString& to) {
        for (const QString& id : ids) {
            if (std::optional<Framework::TrackingConnection> c = live->connectionFor(id)) {
                c->sourceId = to;
                live->setConnection(*c);
            }
        }
    };
    move(drivenByA, sourceB);
    move(drivenByB, sourceA);
    return true;
}

QList<ControlParameter*> Model::connectedControlParameters(const QString& sourceName) const
{
    QList<ControlParameter*> result;
    for (const QString& id : vizaSettings()->controlIdsForSource(sourceName)) {
        if (id.startsWith(QLatin1Char('<'))) {
            if (ControlParameter* c = controlParameter(id, 1))
                result.append(c);
        } else if (ControlParameter* c = controlParameter(id, 0)) {
            result.append(c);
        } else {
            qWarning().nospace() << "Invalid parameter! src:" << sourceName << ",ctrl:" << id
                                 << ",size:" << controlParameters().size();
        }
    }
    return result;
}

bool Model::isVizaJsonEdited() const
{
    return vizaSettings()->isEdited();
}

} // namespace Vexalo::Orvena::Viza
