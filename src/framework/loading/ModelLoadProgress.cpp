#include "framework/loading/ModelLoadProgress.h"

#include <algorithm>

#include <QFileInfo>

#include "framework/files/PathContainment.h"
#include "framework/model/ModelFiles.h"

namespace Vexalo::Orvena::Framework {

namespace {

// The size on disk of a file of the model; 0 when it is missing or lies outside the folder.
quint64 sizeOf(const QString& home, const QString& name)
{
    const auto path = containedReadPath(home.isEmpty() ? QStringLiteral(".") : home, name);
    if (!path)
        return 0;
    const QFileInfo info(*path);
    return info.isFile() ? static_cast<quint64>(info.size()) : 0;
}

quint64 sizeOf(const QString& home, const std::string& name)
{
    return sizeOf(home, QString::fromStdString(name));
}

} // namespace

ModelLoadProgress::ModelLoadProgress(QObject* parent) : QObject(parent)
{
    for (const auto signal : {&ModelLoadProgress::modelJsonLoaded, &ModelLoadProgress::mocLoaded,
                              &ModelLoadProgress::textureLoaded, &ModelLoadProgress::physicsJsonLoaded,
                              &ModelLoadProgress::poseJsonLoaded, &ModelLoadProgress::cdiJsonLoaded,
                              &ModelLoadProgress::userDataJsonLoaded, &ModelLoadProgress::motionJsonLoaded,
                              &ModelLoadProgress::vizaMotionJsonLoaded, &ModelLoadProgress::expressionJsonLoaded,
                              &ModelLoadProgress::vizaExpressionJsonLoaded, &ModelLoadProgress::rizadeZizaJsonLoaded,
                              &ModelLoadProgress::vizaJsonLoaded, &ModelLoadProgress::iconLoaded,
                              &ModelLoadProgress::scriptLoaded})
        connect(this, signal, this, &ModelLoadProgress::fileLoaded);
    connect(this, &ModelLoadProgress::fileLoaded, this, [this](const QString&, std::size_t size) {
        m_loadedBytes += size;
        emitProgress();
    });
}

ModelLoadProgress::~ModelLoadProgress() = default;

float ModelLoadProgress::percentage() const
{
    if (m_totalBytes == 0)
        return 1.0f;
    return static_cast<float>(m_loadedBytes) / static_cast<float>(m_totalBytes);
}

void ModelLoadProgress::emitProgress()
{
    emit progressValueChanged(std::clamp(percentage(), 0.0f, 1.0f));
}

void ModelLoadProgress::addFailure(const QString& path, Vexalo::Morvex::Framework::Ex::FileErrorType error,
                                   Vexalo::Morvex::Framework::Ex::FileType file)
{
    m_failures.append({path.toStdString(), error, file, {}});
    emit optionFileLoadFailed(path);
}

void ModelLoadProgress::setModelJsonSizes(const QString& home, const ModelFiles& files)
{
    quint64 total = sizeOf(home, files.moc);
    for (const std::string& texture : files.textures)
        total += sizeOf(home, texture);
    for (const auto* name : {&files.physics, &files.pose, &files.displayInfo, &files.userData})
        if (*name)
            total += sizeOf(home, **name);
    for (const MotionFileEntry& motion : files.motions)
        total += sizeOf(home, motion.file);
    for (const ExpressionFileEntry& expression : files.expressions)
        total += sizeOf(home, expression.file);
    if (files.rizadeZiza)
        total += sizeOf(home, *files.rizadeZiza);
    m_totalBytes = total;
    emitProgress();
}

void ModelLoadProgress::addVizaJsonSizes(const QString& home, const VizaSettingsDocument& document)
{
    quint64 total = 0;
    for (const MotionProperty& motion : document.motions)
        total += sizeOf(home, motion.fileKey);
    for (const ExpressionProperty& expression : document.expressions)
        total += sizeOf(home, expression.fileKey);
    const QString icon = document.model.icon.isEmpty() ? document.item.icon : document.model.icon;
    if (!icon.isEmpty())
        total += sizeOf(home, icon);
    for (const QString& script : document.scripts)
        total += sizeOf(home, script);
    m_totalBytes += total;
    emitProgress();
}

} // namespace Vexalo::Orvena::Framework
