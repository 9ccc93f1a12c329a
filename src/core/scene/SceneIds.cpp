#include "core/scene/SceneIds.h"

#include <limits>

#include <QStringList>

namespace Vexalo::Orvena::Viza {

namespace {

QString idText(const char* kind, qint64 n, bool valid, qint64 first)
{
    if (!valid)
        return QStringLiteral("%1_Invalid").arg(QLatin1String(kind));
    return QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(n - first);
}

qint64 parseId(const QString& text, QLatin1StringView kind, qint64 first, bool (*inRange)(qint64))
{
    if (!text.contains(QLatin1Char('_'))) {
        if (text.isEmpty())
            return -1;
        bool ok = false;
        const qulonglong n = text.toULongLong(&ok, 10);
        if (!ok || n > qulonglong(idRangeEnd))
            return -1;
        return inRange(qint64(n)) ? qint64(n) : -1;
    }
    const QStringList parts = text.split(QLatin1Char('_'));
    if (parts.size() != 2 || parts[0] != kind || parts[1].isEmpty())
        return -1;
    bool ok = false;
    const qulonglong n = parts[1].toULongLong(&ok, 10);
    // Past this the sum would no longer be a number any range could hold.
    if (!ok || n > qulonglong(std::numeric_limits<qint64>::max() - first))
        return -1;
    return qint64(n) + first;
}

bool modelRange(qint64 n)
{
    return isModelId(n);
}

bool imageRange(qint64 n)
{
    return isImageId(n);
}

} // namespace

bool isValidObjectId(const SceneObjectId& id)
{
    const qint64 n = qint64(id.id);
    if (id.kind == Framework::SceneObject::ModelKind)
        return isModelId(n);
    if (id.kind == Framework::SceneObject::ImageKind)
        return isImageId(n);
    return false;
}

const SceneObjectId& invalidObjectId()
{
    static const SceneObjectId invalid{Framework::SceneObject::ModelKind, ~quint64(0)};
    return invalid;
}

SceneObjectId modelObjectId(ModelId id)
{
    return {Framework::SceneObject::ModelKind, quint64(id)};
}

SceneObjectId imageObjectId(ImageId id)
{
    return {Framework::SceneObject::ImageKind, quint64(id)};
}

QString sceneIdText(SceneId id)
{
    return idText("Scene", id, isSceneId(id), 0);
}

QString modelIdText(ModelId id)
{
    return idText("Model", id, isModelId(id), firstModelId);
}

QString imageIdText(ImageId id)
{
    return idText("Image", id, isImageId(id), firstImageId);
}

QString sceneObjectIdText(const SceneObjectId& id)
{
    return id.kind == Framework::SceneObject::ImageKind ? imageIdText(qint64(id.id)) : modelIdText(qint64(id.id));
}

ModelId parseModelId(const QString& text)
{
    return parseId(text, QLatin1StringView("Model"), firstModelId, &modelRange);
}

ImageId parseImageId(const QString& text)
{
    return parseId(text, QLatin1StringView("Image"), firstImageId, &imageRange);
}

SceneObjectId parseSceneObjectId(const QString& text)
{
    if (const ModelId m = parseModelId(text); isModelId(m))
        return modelObjectId(m);
    if (const ImageId i = parseImageId(text); isImageId(i))
        return imageObjectId(i);
    return invalidObjectId();
}

} // namespace Vexalo::Orvena::Viza
