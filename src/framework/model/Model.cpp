#include "framework/model/Model.h"

#include <stdexcept>

#include <QBuffer>
#include <QChildEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "framework/FrameworkStartup.h"
#include "framework/model/Drawable.h"
#include "framework/model/Expression.h"
#include "framework/model/ModelData.h"
#include "framework/model/Motion.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"
#include "framework/model/VedoveRazo.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "framework/vizasettings/VizaSettings.h"
#include "sdk/framework/Effect/MorvexPose.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Model ids come from one process-wide counter; the ranges of scenes, models and images do
// not overlap, so a bare number names one object of any kind.
constexpr quint64 kFirstModelId = 10000;
constexpr quint64 kModelIdEnd = 20000;
// How many ids are left when the program warns, once, that a long session is running out.
constexpr quint64 kModelIdsLowWarning = 1000;
quint64 g_nextModelId = kFirstModelId;

quint64 takeModelId()
{
    if (g_nextModelId >= kModelIdEnd) {
        qCritical("ID overflow: every model id of this run is used; no further model can be made");
        throw std::runtime_error("ID overflow");
    }
    if (g_nextModelId == kModelIdEnd - kModelIdsLowWarning)
        qWarning("Model ids are running low: %llu left in this run", kModelIdsLowWarning);
    return g_nextModelId++;
}

template <class T>
T* at(const QList<T*>& list, int i)
{
    return i >= 0 && i < list.size() ? list[i] : nullptr;
}

template <class T>
T* byIndex(const QList<T*>& list, const QHash<QString, int>& index, const QString& id)
{
    return at(list, index.value(id, -1));
}

} // namespace

// Declared only in testing/ModelIdReset.h, which code of the program may not include.
void resetModelIdsForTesting()
{
    g_nextModelId = kFirstModelId;
}

Model::Model(QObject* parent) : QObject(parent), m_id(takeModelId()), d(std::make_unique<ModelData>())
{
    if (!isFrameworkStarted())
        throw std::logic_error("Failed to create orvena model! OrvenaFramework not initialized!");
    setObjectName(QStringLiteral("Vexalo Model"));
    auto* settings = new VizaSettings(this);
    connect(settings, &VizaSettings::documentChanged, this,
            [this](const VizaSettingsDocument& document) { applyVizaSettings(document); });
    connect(&m_transform, &InterpolatedTransform2D::matrixChanged, this, [this] { emitLocalMatrix(); });
}

Model::~Model()
{
    // Children go after this; they must not reach the lists any more.
    for (QObject* child : children())
        disconnect(child, nullptr, this, nullptr);
    if (d->moc && isFrameworkStarted()) {
        if (d->model)
            d->moc->DeleteModel(d->model);
        Sdk::MorvexMoc::Delete(d->moc);
    }
    d->model = nullptr;
    d->moc = nullptr;
    m_rendererDelegate.reset();
    // A decode still running would outlive the model into the program's exit, where the picture
    // readers it uses are already gone.
    const QMutexLocker lock(&d->uploadImagesLock);
    for (QFuture<QImage>& pending : d->uploadImages)
        if (pending.isValid())
            pending.waitForFinished();
}

QString Model::name() const
{
    const QString fileName = m_url.isValid() ? m_url.fileName(QUrl::FullyDecoded) : QString();
    if (!fileName.isEmpty())
        return QFileInfo(fileName).baseName();
    return QFileInfo(mocPath()).baseName();
}

QString Model::modelJsonPath() const
{
    if (m_url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + m_url.path();
    return m_url.toLocalFile();
}

QString Model::homeDir() const
{
    return QString::fromStdString(d->homeDir);
}

QString Model::mocPath() const
{
    if (d->files.moc.empty() && d->homeDir.empty())
        return {};
    return homeDir() + QString::fromStdString(d->files.moc);
}

namespace {
QString optionalPath(const QString& home, const std::optional<std::string>& name)
{
    return name ? home + QString::fromStdString(*name) : QString();
}
} // namespace

QString Model::physicsPath() const
{
    return optionalPath(homeDir(), d->files.physics);
}

QString Model::posePath() const
{
    return optionalPath(homeDir(), d->files.pose);
}

QString Model::displayInfoPath() const
{
    return optionalPath(homeDir(), d->files.displayInfo);
}

QStringList Model::texturePaths() const
{
    QStringList paths;
    for (const std::string& texture : d->files.textures)
        paths.append(homeDir() + QString::fromStdString(texture));
    return paths;
}

QString Model::displayName() const
{
    const VizaSettings* settings = findChild<VizaSettings*>();
    if (!settings)
        return {};
    const QString modelName = settings->modelName();
    return modelName.isEmpty() ? settings->itemName() : modelName;
}

QUrl Model::iconUrl() const
{
    return {};
}

void Model::motionEventFired(const QString&) {}

int Model::parameterCount() const
{
    return d->coreData ? static_cast<int>(d->coreData->parameterCount) : 0;
}

int Model::partCount() const
{
    return d->coreData ? static_cast<int>(d->coreData->partCount) : 0;
}

int Model::drawableCount() const
{
    return d->coreData ? static_cast<int>(d->coreData->drawableCount) : 0;
}

int Model::offscreenCount() const
{
    return d->coreData ? static_cast<int>(d->coreData->offscreenCount) : 0;
}

bool Model::isLoaded() const
{
    return d->model != nullptr;
}

Parameter* Model::parameterAt(int i) const
{
    return at(m_parameters, i);
}

Drawable* Model::drawableAt(int i) const
{
    return at(m_drawables, i);
}

Parameter* Model::parameter(const QString& id) const
{
    return byIndex(m_parameters, m_parameterIndex, id);
}

Drawable* Model::drawable(const QString& id) const
{
    return byIndex(m_drawables, m_drawableIndex, id);
}

Offscreen* Model::offscreen(const QString& id) const
{
    return byIndex(m_offscreens, m_offscreenIndex, id);
}

Physics* Model::physics() const
{
    // Kept once found while it stays a child: the search casts every part, drawable and
    // parameter of the model, and the live model asks for its physics every frame. A physics
    // made later is appended after it, so the search would find this one first all the same.
    if (Physics* known = d->physicsObject.data(); known && known->parent() == this)
        return known;
    // A model without physics stays so until a child is added: a physics is only ever made as
    // the model's own child.
    if (d->physicsAbsent)
        return nullptr;
    Physics* found = findChild<Physics*>();
    d->physicsObject = found;
    d->physicsAbsent = !found;
    return found;
}

void Model::childEvent(QChildEvent* event)
{
    if (d && event->added())
        d->physicsAbsent = false;
    QObject::childEvent(event);
}

VedoveRazo* Model::rizadeZiza() const
{
    return findChild<VedoveRazo*>();
}

Motion* Model::findMotionByPath(const QString& path) const
{
    for (Motion* motion : m_motions)
        if (motion->path() == path)
            return motion;
    return nullptr;
}

Motion* Model::findMotionByName(const QString& name) const
{
    for (Motion* motion : m_motions)
        if (motion->name() == name)
            return motion;
    return nullptr;
}

Expression* Model::findExpressionByPath(const QString& path) const
{
    for (Expression* expression : m_expressions)
        if (expression->path() == path)
            return expression;
    return nullptr;
}

Expression* Model::findExpressionByName(const QString& name) const
{
    for (Expression* expression : m_expressions)
        if (expression->name() == name)
            return expression;
    return nullptr;
}

QList<Motion*> Model::motionsByEventName(const QString& eventName) const
{
    QList<Motion*> found;
    for (Motion* motion : m_motions)
        if (motion->eventName() == eventName)
            found.append(motion);
    return found;
}

Vexalo::Morvex::Framework::MorvexModel* Model::sdkModel() const
{
    return d->model;
}

void Model::discard(QObject* object)
{
    object->setParent(nullptr);
    object->deleteLater();
}

void Model::watchMotion(Motion* motion)
{
    // The typed pointer is kept: by the time `destroyed` fires the object is only a QObject.
    connect(motion, &QObject::destroyed, this, [this, motion] {
        // A motion destroyed behind the model's back must not stay listed.
        if (m_motions.removeOne(motion))
            qCritical("Invalid remove motion!");
    });
}

void Model::watchExpression(Expression* expression)
{
    connect(expression, &QObject::destroyed, this, [this, expression] {
        if (m_expressions.removeOne(expression))
            qCritical("Invalid remove expression!");
    });
}

void Model::installEventHandler(const QString& path)
{
    const auto found = d->motions.find(path.toStdString());
    if (found == d->motions.end())
        return;
    found->second->eventHandler = [this](const std::string& text) { motionEventFired(QString::fromStdString(text)); };
}

std::expected<Motion*, QString> Model::addMotion(const QString& path, const QString& name, const QByteArray& bytes)
{
    Motion* motion = nullptr;
    try {
        motion = new Motion(path, d.get(), -1, name, this);
        m_motions.append(motion);
        watchMotion(motion);
        const auto loaded = motion->load(bytes, path);
        if (!loaded) {
            m_motions.removeOne(motion);
            discard(motion);
            return std::unexpected(QStringLiteral("%1\n%2").arg(name, loaded.error()));
        }
        motion->setGroup(QStringLiteral("Normal"), {});
        installEventHandler(path);
        emit motionAdded(motion);
        emit motionCountChanged(motionCount());
        return motion;
    } catch (const std::exception& e) {
        qWarning().noquote() << e.what();
        if (motion) {
            m_motions.removeOne(motion);
            discard(motion);
        }
        return std::unexpected(QString::fromUtf8(e.what()));
    }
}

bool Model::removeMotion(const QString& path)
{
    int removed = 0;
    for (Motion* motion : QList<Motion*>(m_motions)) {
        if (motion->path() != path)
            continue;
        m_motions.removeOne(motion);
        discard(motion);
        emit motionRemoved(path);
        emit motionCountChanged(motionCount());
        ++removed;
    }
    if (removed > 1)
        qWarning() << "Invalid remove motion!" << removed;
    return removed > 0;
}

Expression* Model::addExpression(const QString& path, const QString& name, const QByteArray& bytes)
{
    Expression* expression = nullptr;
    try {
        expression = new Expression(path, d.get(), -1, name, this);
        m_expressions.append(expression);
        watchExpression(expression);
        expression->load(bytes, path);
        emit expressionAdded(expression);
        emit expressionCountChanged(expressionCount());
        return expression;
    } catch (const std::exception& e) {
        qWarning().noquote() << e.what();
        if (expression) {
            m_expressions.removeOne(expression);
            discard(expression);
        }
        return nullptr;
    }
}

bool Model::removeExpression(const QString& path)
{
    int removed = 0;
    for (Expression* expression : QList<Expression*>(m_expressions)) {
        if (expression->path() != path)
            continue;
        m_expressions.removeOne(expression);
        discard(expression);
        emit expressionRemoved(path);
        emit expressionCountChanged(expressionCount());
        ++removed;
    }
    if (removed > 1)
        qWarning() << "Invalid remove expression!" << removed;
    return removed > 0;
}

void Model::stopAllMotions()
{
    for (Motion* motion : QList<Motion*>(m_motions))
        motion->stop();
}

void Model::stopAllExpressions()
{
    for (Expression* expression : QList<Expression*>(m_expressions))
        expression->stop();
}

void Model::resetParameters()
{
    for (Parameter* parameter : QList<Parameter*>(m_parameters)) {
        parameter->setBaseValue(parameter->defaultValue());
        parameter->reset();
    }
    if (d->model)
        d->model->SaveParameters();
}

void Model::resetPose()
{
    if (d->pose && *d->pose && d->model)
        (*d->pose)->ResetParts(d->model);
}

void Model::setDrawOrder(int order)
{
    if (order == m_drawOrder)
        return;
    m_drawOrder = order;
    emit drawOrderChanged(order);
}

void Model::setInterlayerTargetModelId(qint64 id)
{
    if (id == m_interlayerTargetModelId)
        return;
    m_interlayerTargetModelId = id;
    emit interlayerTargetModelIdChanged();
}

void Model::setInterlayerOrder(int order)
{
    if (order == m_interlayerOrder)
        return;
    m_interlayerOrder = order;
    emit interlayerOrderChanged();
}

void Model::setWrapTargetModelId(qint64 id)
{
    if (id == m_wrapTargetModelId)
        return;
    m_wrapTargetModelId = id;
    emit wrapTargetModelIdChanged();
}

void Model::setWrapOrder(int order)
{
    if (order == m_wrapOrder)
        return;
    m_wrapOrder = order;
    emit wrapOrderChanged();
}

namespace {

QImage uploadImageOf(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes, "png");
    image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    return image;
}

} // namespace

bool Model::addTexture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != "png")
        return false;
    qsizetype file = m_textures.indexOf(bytes);
    if (file < 0) {
        file = m_textures.size();
        m_textures.append(bytes);
        QMutexLocker lock(&d->uploadImagesLock);
        d->uploadImages.append(QtConcurrent::run([bytes] { return uploadImageOf(bytes); }));
    }
    m_textureFiles.append(int(file));
    return true;
}

QImage Model::textureImage(int i) const
{
    return textureFileImage(textureFileOf(i));
}

QImage Model::textureFileImage(int file) const
{
    if (file < 0 || file >= m_textures.size())
        return {};
    return QImage::fromData(m_textures[file], "png");
}

QImage Model::textureFileUploadImage(int file) const
{
    if (file < 0 || file >= m_textures.size())
        return {};
    QFuture<QImage> prepared;
    {
        QMutexLocker lock(&d->uploadImagesLock);
        if (file < d->uploadImages.size())
            prepared = std::exchange(d->uploadImages[file], QFuture<QImage>());
    }
    return prepared.isValid() ? prepared.result() : uploadImageOf(m_textures[file]);
}

int Model::textureCount() const
{
    return static_cast<int>(d->files.textures.size());
}

std::chrono::milliseconds Model::modelTime() const
{
    return std::chrono::milliseconds(d->modelTime);
}

void Model::setRendererDelegate(std::unique_ptr<ModelRendererDelegate> delegate)
{
    m_rendererDelegate = std::move(delegate);
}

} // namespace Vexalo::Orvena::Framework
