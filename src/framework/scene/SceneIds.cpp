#include "framework/scene/SceneIds.h"

#include <limits>

#include <QStringList>

namespace Vexalo::Orvena::Framework {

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
    if (id.kind == SceneObject::ModelKind)
        return isModelId(n);
    if (id.kind == SceneObject::ImageKind)
        return isImageId(n);
    return false;
}

const SceneObjectId& invalidObjectId()
{
    static const SceneObjectId invalid{SceneObject::ModelKind, ~quint64(0)};
    return invalid;
}

SceneObjectId modelObjectId(qint64 id)
{
    return {SceneObject::ModelKind, quint64(id)};
}

SceneObjectId imageObjectId(qint64 id)
{
    return {SceneObject::ImageKind, quint64(id)};
}

QString sceneIdText(qint64 id)
{
    return idText("Scene", id, isSceneId(id), 0);
}

QString modelIdText(qint64 id)
{
    return idText("Model", id, isModelId(id), firstModelId);
}

QString imageIdText(qint64 id)
{
    return idText("Image", id, isImageId(id), firstImageId);
}

QString sceneObjectIdText(const SceneObjectId& id)
{
    return id.kind == SceneObject::ImageKind ? imageIdText(qint64(id.id)) : modelIdText(qint64(id.id));
}

qint64 parseModelId(const QString& text)
{
    return parseId(text, QLatin1StringView("Model"), firstModelId, &modelRange);
}

qint64 parseImageId(const QString& text)
{
    return parseId(text, QLatin1StringView("Image"), firstImageId, &imageRange);
}

SceneObjectId parseSceneObjectId(const QString& text)
{
    if (const qint64 m = parseModelId(text); isModelId(m))
        return modelObjectId(m);
    if (const qint64 i = parseImageId(text); isImageId(i))
        return imageObjectId(i);
    return invalidObjectId();
}

} // namespace Vexalo::Orvena::Framework
