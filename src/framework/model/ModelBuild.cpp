// Building a model from the files a load read.
#include <cstring>
#include <set>
#include <stdexcept>

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QtDebug>

#include "framework/loading/LoadLimits.h"
#include "framework/model/DisplayInfo.h"
#include "framework/model/Drawable.h"
#include "framework/model/Expression.h"
#include "framework/model/Icon.h"
#include "framework/model/Model.h"
#include "framework/model/ModelData.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/Motion.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"
#include "framework/model/Pose.h"
#include "framework/model/TextureFile.h"
#include "framework/model/VedoveRazo.h"
#include "framework/vizasettings/VizaSettings.h"
#include "sdk/framework/Model/MorvexModelUserData.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Orvena::Framework {

using Vexalo::Morvex::Framework::Ex::FileErrorType;
using Vexalo::Morvex::Framework::Ex::FileType;
using Vexalo::Morvex::Framework::Ex::ModelLoadError;

namespace {

enum MocResult
{
    MocLoaded = 0,
    MocNotCreated = 1,
    MocWithoutModel = 2,
    MocTooNew = 3,
    MocInconsistent = 4,
};

// The loaders of physics, display information and motion sync get the document again as
// indented JSON; bytes that do not parse give nothing.
QByteArray reformatJson(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isNull())
        return {};
    return document.toJson(QJsonDocument::Indented);
}

ModelLoadError loadError(const std::string& path, FileErrorType error, FileType file, std::string message = {})
{
    ModelLoadError result;
    result.append(path, error, file, std::move(message));
    return result;
}

const char* flag(bool present)
{
    return present ? "1" : "0";
}

} // namespace

QString mocVersionText(int version)
{
    switch (version) {
    case 0:
        return QStringLiteral("0:Unknown");
    case 1:
        return QStringLiteral("1:moc3 file version 3.0.00 - 3.2.07");
    case 2:
        return QStringLiteral("2:moc3 file version 3.3.00 - 3.3.03");
    case 3:
        return QStringLiteral("3:moc3 file version 4.0.00");
    case 4:
        return QStringLiteral("4:moc3 file version 4.2.00");
    case 5:
        return QStringLiteral("5:moc3 file version 5.0.00");
    case 6:
        return QStringLiteral("6:moc3 file version 5.3.00");
    default:
        return QStringLiteral("x:Unknown");
    }
}

int Model::loadMoc(const QByteArray& bytes)
{
    if (bytes.size() > static_cast<qsizetype>(UINT32_MAX))
        return MocInconsistent;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint32_t newest = Sdk::MorvexMoc::GetNewestSupportedMocVersion();

    auto* check = static_cast<std::uint8_t*>(Sdk::MorvexFramework::AllocateAlignedMemory(size, 64));
    if (!check)
        return MocNotCreated;
    std::memcpy(check, data, size);
    if (!Sdk::MorvexMoc::CheckMocConsistency(check, size)) {
        const std::uint32_t version = mvxGetMocVersion(check, size);
        Sdk::MorvexFramework::FreeAlignedMemory(check);
        return version > newest ? MocTooNew : MocInconsistent;
    }
    Sdk::MorvexFramework::FreeAlignedMemory(check);

    // The bytes passed the check just now.
    d->moc = Sdk::MorvexMoc::Create(data, size, false);
    if (!d->moc)
        return MocNotCreated;
    if (d->moc->GetMocVersion() > newest)
        return MocTooNew;
    d->model = d->moc->CreateModel();
    if (!d->model)
        return MocWithoutModel;
    d->model->SetModelRepeatOverride(false);
    d->coreData = std::make_unique<ModelCoreData>(d->model->GetModel());
    const ModelCoreData& core = *d->coreData;

    for (qint64 i = 0; i < core.parameterCount; ++i) {
        auto* parameter = new Parameter(static_cast<quint64>(i), d.get(), this);
        m_parameters.append(parameter);
        m_parameterIndex.insert(parameter->id(), static_cast<int>(m_parameters.size() - 1));
        // The typed pointer is kept: by the time `destroyed` fires the object is only a QObject.
        connect(parameter, &QObject::destroyed, this, [this, parameter] {
            m_parameters.removeOne(parameter);
            m_parameterIndex.clear();
            for (qsizetype k = 0; k < m_parameters.size(); ++k)
                m_parameterIndex.insert(m_parameters[k]->id(), static_cast<int>(k));
        });
    }
    d->partsByIndex.assign(static_cast<std::size_t>(core.partCount), nullptr);
    for (qint64 i = 0; i < core.partCount; ++i) {
        auto* part = new Part(i, d.get(), this);
        m_parts.append(part);
        d->partsByIndex[static_cast<std::size_t>(i)] = part;
        connect(part, &QObject::destroyed, this, [this, part, i] {
            m_parts.removeOne(part);
            d->partsByIndex[static_cast<std::size_t>(i)] = nullptr;
        });
    }
    d->drawablesByIndex.assign(static_cast<std::size_t>(core.drawableCount), nullptr);
    for (qint64 i = 0; i < core.drawableCount; ++i) {
        auto* drawable = new Drawable(i, d.get(), this);
        m_drawables.append(drawable);
        d->drawablesByIndex[static_cast<std::size_t>(i)] = drawable;
        m_drawableIndex.insert(drawable->id(), static_cast<int>(m_drawables.size() - 1));
        connect(drawable, &QObject::destroyed, this, [this, drawable, i] {
            d->drawablesByIndex[static_cast<std::size_t>(i)] = nullptr;
            m_drawables.removeOne(drawable);
            m_drawableIndex.clear();
            for (qsizetype k = 0; k < m_drawables.size(); ++k)
                m_drawableIndex.insert(m_drawables[k]->id(), static_cast<int>(k));
        });
    }
    for (qint64 i = 0; i < core.offscreenCount; ++i) {
        auto* offscreen = new Offscreen(i, d.get(), this);
        m_offscreens.append(offscreen);
        m_offscreenIndex.insert(offscreen->id(), static_cast<int>(m_offscreens.size() - 1));
        connect(offscreen, &QObject::destroyed, this, [this, offscreen] {
            m_offscreens.removeOne(offscreen);
            m_offscreenIndex.clear();
            for (qsizetype k = 0; k < m_offscreens.size(); ++k)
                m_offscreenIndex.insert(m_offscreens[k]->id(), static_cast<int>(k));
        });
    }
    return MocLoaded;
}

std::optional<ModelLoadError> Model::setModelFiles(const ModelFiles& files)
{
    qInfo().noquote() << "[setModelFiles] Start. home:" << files.home << "entries:" << files.entries.size()
                      << "textures:" << files.textures.size() << "motions:" << files.motions.size()
                      << "expressions:" << files.expressions.size() << "physics:" << flag(files.physics.has_value())
                      << "pose:" << flag(files.pose.has_value()) << "rizadeZiza:" << flag(files.rizadeZiza.has_value());

    m_url = files.url;
    d->files = files;

    if (auto* settings = findChild<VizaSettings*>()) {
        // A document the live settings refuse leaves them as they were; the model loads.
        bool taken = false;
        try {
            settings->loadDocument(files.document);
            taken = true;
        } catch (const std::exception& e) {
            qWarning().noquote() << e.what();
        }
        // The file becomes the save target only when its own document was taken: a save over a
        // file that was not read would replace the user's settings with defaults.
        settings->setFilePath(taken && files.vizaJsonRead ? files.vizaJsonUrl.toLocalFile() : QString());
    }
    d->homeDir = files.home.toStdString();

    const QString mocName = QString::fromStdString(files.moc);
    const QByteArray moc = files.fileData(mocName);
    qInfo().noquote() << "[setModelFiles] Loading moc:" << mocName << "size:" << moc.size();
    if (moc.isEmpty())
        return loadError(files.moc, FileErrorType::Empty, FileType::Moc, "Failed to load moc! Empty file.");

    const int result = loadMoc(moc);
    qInfo().noquote() << "[setModelFiles] setMoc result:" << result;
    switch (result) {
    case MocLoaded:
        break;
    case MocNotCreated:
        return loadError(files.moc, FileErrorType::InvalidMoc, FileType::Moc);
    case MocWithoutModel:
        return loadError(files.moc, FileErrorType::InvalidMoc, FileType::Moc, "Null model.");
    case MocTooNew:
        return loadError(
            files.moc, FileErrorType::InvalidMocVersion, FileType::Moc,
            ("current " + mocVersionText(static_cast<int>(Sdk::MorvexMoc::GetNewestSupportedMocVersion()))).toStdString());
    case MocInconsistent:
        return loadError(files.moc, FileErrorType::InvalidMoc, FileType::Moc, "inconsistent moc");
    default:
        return loadError(files.moc, FileErrorType::NotImpl, FileType::Moc, "Unknown error.");
    }
    const ModelCoreData& core = *d->coreData;
    qInfo().noquote() << "[setModelFiles] Moc loaded. parameterCount:" << core.parameterCount
                      << "partCount:" << core.partCount << "drawableCount:" << core.drawableCount << "canvasSize:"
                      << core.canvasSize.X / core.pixelsPerUnit << core.canvasSize.Y / core.pixelsPerUnit;

    qInfo().noquote() << "[setModelFiles] Loading textures. count:" << files.textures.size();
    for (const std::string& texture : files.textures) {
        const QString name = QString::fromStdString(texture);
        const QByteArray bytes = files.fileData(name);
        qInfo().noquote() << "[setModelFiles] Loading texture:" << name << "dataSize:" << bytes.size();
        if (bytes.isEmpty())
            return loadError(texture, FileErrorType::Empty, FileType::Texture);
        // Records that did not come through the loader are held to its limits as well: a
        // picture beyond them would fail its upload on every frame.
        if (const auto header = readPngHeader(bytes); header && (header->width > LoadLimits().maxTextureSide ||
                                                                 header->height > LoadLimits().maxTextureSide)) {
            const RefusalRecord refusal = describe(LoadRefusal::TextureTooLarge);
            return loadError(texture, refusal.error, FileType::Texture, refusal.message);
        }
        if (!addTexture(bytes))
            throw std::runtime_error("Failed to load texture! Unexpected format.");
        qInfo().noquote() << "[setModelFiles] Texture loaded:" << name;
    }

    const QString home = files.home;
    if (files.physics) {
        const QString name = QString::fromStdString(*files.physics);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load physics! No file." << name;
        } else {
            qInfo().noquote() << "[setModelFiles] Loading physics:" << name << "size:" << bytes.size();
            (new Physics(d.get(), this))->load(reformatJson(bytes));
            qInfo("[setModelFiles] Physics loaded.");
        }
    }
    if (files.pose) {
        const QString name = QString::fromStdString(*files.pose);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load pose! No file." << name;
        } else {
            qInfo().noquote() << "[setModelFiles] Loading pose:" << name;
            (new Pose(d.get(), this))->load(bytes);
            qInfo("[setModelFiles] Pose loaded.");
        }
    }
    if (files.displayInfo) {
        const QString name = QString::fromStdString(*files.displayInfo);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load display info! No file." << name;
        } else {
            auto* info = new DisplayInfo(d.get(), this);
            // Display names are optional: a damaged file leaves the model without them.
            try {
                info->load(reformatJson(bytes));
            } catch (const std::exception& e) {
                qWarning().noquote() << "Failed to load display info!" << name << e.what();
                delete info;
            }
        }
    }
    d->userData.clear();
    if (files.userData) {
        const QString name = QString::fromStdString(*files.userData);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load user data! No file." << name;
        } else if (const QByteArray json = reformatJson(bytes);
                   auto* userData = Sdk::MorvexModelUserData::Create(json.constData(), int(json.size()))) {
            for (const auto* node : userData->AllEntries()) {
                if (node && node->targetObject)
                    d->userData.emplace_back(node->targetObject->GetChars(), node->text.GetChars());
            }
            Sdk::MorvexModelUserData::Delete(userData);
        }
    }

    const VizaSettingsDocument& document = files.document;
    qInfo().noquote() << "[setModelFiles] Loading motions. model3.json count:" << files.motions.size()
                      << "viza.json count:" << document.motions.size();
    motionLoadErrors.clear();
    std::set<QString> failedMotions;
    for (std::size_t i = 0; i < files.motions.size(); ++i) {
        const QString name = QString::fromStdString(files.motions[i].file);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load motion! No file." << name;
            failedMotions.insert(name);
            motionLoadErrors.append(QStringLiteral("%1\n%2").arg(name, QStringLiteral("Motion file not found.")));
            continue;
        }
        const QString path = home + name;
        auto* motion = new Motion(path, d.get(), static_cast<int>(i), name, this);
        m_motions.append(motion);
        watchMotion(motion);
        const auto loaded = motion->load(bytes, path);
        if (loaded) {
            motion->setGroup(QStringLiteral("Normal"), {});
            installEventHandler(path);
        } else {
            m_motions.removeOne(motion);
            discard(motion);
            failedMotions.insert(name);
            motionLoadErrors.append(QStringLiteral("%1\n%2").arg(name, loaded.error()));
        }
    }
    for (const MotionProperty& property : document.motions) {
        const QString& key = property.fileKey;
        if (key == QLatin1String("Clear") || key == QLatin1String("Stop"))
            continue;
        if (failedMotions.contains(key) || hasMotion(key))
            continue;
        const QByteArray bytes = files.fileData(key);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load motion! No file." << key;
            motionLoadErrors.append(QStringLiteral("%1\n%2").arg(key, QStringLiteral("Motion file not found.")));
            continue;
        }
        if (const auto added = addMotion(home + key, key, bytes); !added)
            motionLoadErrors.append(added.error());
    }
    qInfo("[setModelFiles] Motions loaded.");

    qInfo().noquote() << "[setModelFiles] Loading expressions. model3.json count:" << files.expressions.size()
                      << "viza.json count:" << document.expressions.size();
    for (std::size_t i = 0; i < files.expressions.size(); ++i) {
        const QString file = QString::fromStdString(files.expressions[i].file);
        const QByteArray bytes = files.fileData(file);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load expression! No file." << file;
            continue;
        }
        const QString path = home + file;
        auto* expression = new Expression(path, d.get(), static_cast<int>(i), file, this);
        m_expressions.append(expression);
        watchExpression(expression);
        expression->load(bytes, path);
    }
    for (const ExpressionProperty& property : document.expressions) {
        const QString& key = property.fileKey;
        if (key == QLatin1String("Clear") || hasExpression(key))
            continue;
        const QByteArray bytes = files.fileData(key);
        if (bytes.isEmpty()) {
            qWarning().noquote() << "Failed to load expression! No file." << key;
            continue;
        }
        addExpression(home + key, key, bytes);
    }
    qInfo("[setModelFiles] Expressions loaded.");

    if (files.rizadeZiza) {
        const QString name = QString::fromStdString(*files.rizadeZiza);
        const QByteArray bytes = files.fileData(name);
        if (bytes.isEmpty())
            qWarning().noquote() << "Failed to load motionsync! No file." << name;
        else
            (new VedoveRazo(d.get(), this))->load(reformatJson(bytes));
    }

    QString iconName = document.model.icon;
    if (iconName.isEmpty())
        iconName = document.item.icon;
    if (iconName.isEmpty()) {
        for (auto entry = files.entries.constBegin(); entry != files.entries.constEnd(); ++entry) {
            if (entry.key().startsWith(QLatin1String("ico_"), Qt::CaseSensitive)) {
                iconName = entry.key();
                break;
            }
        }
    }
    if (!iconName.isEmpty()) {
        const QByteArray bytes = files.fileData(iconName);
        if (!bytes.isEmpty()) {
            auto* icon = new Icon(this);
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            if (reader.canRead())
                icon->setImage(reader.read());
        }
    }

    setIdleMotionEnabled(true);
    qInfo("[setModelFiles] postDeserialize start.");
    applyVizaSettings(document);
    qInfo("[setModelFiles] postDeserialize complete.");
    return std::nullopt;
}

void Model::applyVizaSettings(const VizaSettingsDocument& document)
{
    for (const MotionProperty& property : document.motions)
        if (Motion* motion = findMotionByName(property.fileKey))
            motion->setGroup(property.event, {});

    if (Physics* physics = this->physics()) {
        physics->setWholeWeight(document.physicsWeight.whole);
        const QList<float>& weights = document.physicsWeight.values;
        if (!weights.isEmpty() && !physics->setOutputWeights(weights))
            qWarning() << "Failed to import physics weight" << weights.size() << physics->outputWeights().size();
    }
}

} // namespace Vexalo::Orvena::Framework
