#include "core/scene/SceneFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

namespace Vexalo::Orvena::Viza {

namespace {

// The absolute, clean form of `path` with its longest existing part resolved on disk, so a
// symbolic link inside it counts where it points and a file not made yet still compares.
QString resolvedPath(const QString& path)
{
    QString rest;
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            if (!canonical.isEmpty())
                return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        }
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        const QString name = head.mid(slash + 1);
        rest = rest.isEmpty() ? name : name + QLatin1Char('/') + rest;
        head = head.left(slash);
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString writtenPath(const QString& path, bool relative)
{
    if (relative && !path.isEmpty()) {
        const QString folder = applicationDataFolder();
        if (isPathUnderDirectory(folder, path))
            return QDir(resolvedPath(folder)).relativeFilePath(resolvedPath(path));
    }
    return QDir::fromNativeSeparators(path);
}

std::expected<QString, QString> readPath(const QString& text, bool resolve)
{
    if (!resolve || text.isEmpty() || QDir::isAbsolutePath(text))
        return text;
    const QString folder = applicationDataFolder();
    const QString joined = QDir::cleanPath(QDir(folder).absoluteFilePath(text));
    if (!isPathUnderDirectory(folder, joined))
        return std::unexpected(QStringLiteral("the path %1 leaves the application data folder").arg(text));
    return joined;
}

QJsonArray matrixToJson(const QMatrix4x4& m)
{
    QJsonArray rows;
    for (int i = 0; i < 4; ++i)
        rows.append(QJsonArray{double(m(i, 0)), double(m(i, 1)), double(m(i, 2)), double(m(i, 3))});
    return rows;
}

// None for a matrix with a cell that is no finite number: JSON writes NaN and infinities as
// null, so a placement of NaN taken before such placements were refused comes back as null
// cells, and a number beyond a float's range would give an infinity.
std::optional<QMatrix4x4> matrixFromJson(const QJsonValue& value)
{
    float cells[16] = {};
    const QJsonArray rows = value.toArray();
    for (int i = 0; i < 4 && i < rows.size(); ++i) {
        const QJsonArray row = rows.at(i).toArray();
        for (int j = 0; j < 4 && j < row.size(); ++j) {
            // Any other value that is no number reads as 0, as a wrong value reads elsewhere.
            const QJsonValue cell = row.at(j);
            const float number = float(cell.toDouble());
            if (cell.isNull() || !std::isfinite(number))
                return std::nullopt;
            cells[i * 4 + j] = number;
        }
    }
    return QMatrix4x4(cells);
}

// The stored placement, or the default one with a warning for a placement that is no finite
// matrix, so the object shows instead of staying invisible for good.
std::optional<QMatrix4x4> placementFromJson(const QJsonObject& o, const QString& path)
{
    std::optional<QMatrix4x4> matrix = matrixFromJson(o.value("matrix"));
    if (!matrix)
        qWarning().noquote() << "[SceneFile] a placement that is no finite matrix, the default is taken:" << path;
    return matrix;
}

QJsonArray toJson(const QVector2D& v) { return {double(v.x()), double(v.y())}; }
QJsonArray toJson(const QVector3D& v) { return {double(v.x()), double(v.y()), double(v.z())}; }

// Too short an array reads as all zeros, so a cut-off vector never mixes with defaults.
QVector2D vector2FromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return a.size() < 2 ? QVector2D() : QVector2D(float(a.at(0).toDouble()), float(a.at(1).toDouble()));
}

QVector3D vector3FromJson(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return a.size() < 3 ? QVector3D()
                        : QVector3D(float(a.at(0).toDouble()), float(a.at(1).toDouble()), float(a.at(2).toDouble()));
}

QString colorToJson(const QColor& color)
{
    return color.name(QColor::HexArgb).toLower();
}

QColor colorFromJson(const QJsonValue& value)
{
    return QColor::fromString(value.toString());
}

QJsonArray indicesToJson(const QList<int>& list)
{
    QJsonArray a;
    for (const int i : list)
        a.append(i);
    return a;
}

// A list longer than any scene holds is refused before anything is built from it.
std::expected<QJsonArray, QString> listOf(const QJsonObject& object, const char* key)
{
    const QJsonArray a = object.value(QLatin1String(key)).toArray();
    if (a.size() > maxSceneListLength)
        return std::unexpected(QStringLiteral("the list \"%1\" holds %2 entries").arg(QLatin1String(key)).arg(a.size()));
    return a;
}

std::expected<QList<int>, QString> indicesFromJson(const QJsonObject& object, const char* key)
{
    auto a = listOf(object, key);
    if (!a)
        return std::unexpected(a.error());
    QList<int> list;
    list.reserve(a->size());
    for (const QJsonValue& v : std::as_const(*a))
        list.append(v.toInt());
    return list;
}

QJsonArray motionsToJson(const QList<MotionEventSetting>& motions)
{
    QJsonArray a;
    for (const MotionEventSetting& m : motions) {
        if (m.index >= 0)
            a.append(QJsonObject{{"index", m.index}, {"eventName", m.eventName}, {"running", m.running}});
    }
    return a;
}

std::expected<QList<MotionEventSetting>, QString> motionsFromJson(const QJsonObject& object)
{
    auto a = listOf(object, "motions");
    if (!a)
        return std::unexpected(a.error());
    QList<MotionEventSetting> list;
    for (const QJsonValue& v : std::as_const(*a)) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        list.append({o.value("index").toInt(), o.value("eventName").toString(), o.value("running").toBool()});
    }
    return list;
}

QJsonArray drawablesToJson(const QList<DrawableSetting>& drawables)
{
    QJsonArray a;
    for (const DrawableSetting& d : drawables) {
        if (!d.visible && !d.itemAttachEnabled && !d.multiplyColor && !d.screenColor)
            continue;
        QJsonObject o{{"id", d.id}};
        if (d.visible)
            o.insert("visible", *d.visible);
        if (d.itemAttachEnabled)
            o.insert("itemAttachEnabled", *d.itemAttachEnabled);
        if (d.multiplyColor)
            o.insert("multiplyColor", colorToJson(*d.multiplyColor));
        if (d.screenColor)
            o.insert("screenColor", colorToJson(*d.screenColor));
        a.append(o);
    }
    return a;
}

std::expected<QList<DrawableSetting>, QString> drawablesFromJson(const QJsonObject& object)
{
    auto a = listOf(object, "drawables");
    if (!a)
        return std::unexpected(a.error());
    QList<DrawableSetting> list;
    for (const QJsonValue& v : std::as_const(*a)) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        DrawableSetting d;
        d.id = o.value("id").toString();
        if (o.contains("visible"))
            d.visible = o.value("visible").toBool();
        if (o.contains("itemAttachEnabled"))
            d.itemAttachEnabled = o.value("itemAttachEnabled").toBool();
        if (o.contains("multiplyColor"))
            d.multiplyColor = colorFromJson(o.value("multiplyColor"));
        if (o.contains("screenColor"))
            d.screenColor = colorFromJson(o.value("screenColor"));
        list.append(d);
    }
    return list;
}

QJsonArray offscreensToJson(const QList<OffscreenSetting>& offscreens)
{
    QJsonArray a;
    for (const OffscreenSetting& s : offscreens) {
        if (!s.multiplyColor && !s.screenColor)
            continue;
        QJsonObject o{{"id", s.id}};
        if (s.multiplyColor)
            o.insert("multiplyColor", colorToJson(*s.multiplyColor));
        if (s.screenColor)
            o.insert("screenColor", colorToJson(*s.screenColor));
        a.append(o);
    }
    return a;
}

std::expected<QList<OffscreenSetting>, QString> offscreensFromJson(const QJsonObject& object)
{
    auto a = listOf(object, "offscreens");
    if (!a)
        return std::unexpected(a.error());
    QList<OffscreenSetting> list;
    for (const QJsonValue& v : std::as_const(*a)) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        OffscreenSetting s;
        s.id = o.value("id").toString();
        if (o.contains("multiplyColor"))
            s.multiplyColor = colorFromJson(o.value("multiplyColor"));
        if (o.contains("screenColor"))
            s.screenColor = colorFromJson(o.value("screenColor"));
        list.append(s);
    }
    return list;
}

// The first of the reads' errors, or empty text when every read succeeded.
template <class... Reads>
QString firstError(const Reads&... reads)
{
    QString error;
    ((error.isEmpty() && !reads.has_value() ? void(error = reads.error()) : void()), ...);
    return error;
}

QJsonObject modelToJson(const ModelGroupSetting& m, bool relative)
{
    QJsonObject o;
    o.insert("path", writtenPath(m.path, relative));
    o.insert("matrix", matrixToJson(m.matrix));
    o.insert("order", m.order);
    o.insert("actExpIndices", indicesToJson(m.actExpIndices));
    o.insert("actMtnIndices", indicesToJson(m.actMtnIndices));
    o.insert("motions", motionsToJson(m.motions));
    o.insert("usingMobile", m.usingMobile);
    o.insert("drawables", drawablesToJson(m.drawables));
    o.insert("offscreens", offscreensToJson(m.offscreens));
    o.insert("cameraId", m.cameraId);
    o.insert("handCameraId", m.handCameraId);
    o.insert("usingMocopi", m.usingMocopi);
    o.insert("audioDeviceId", m.audioDeviceId);
    o.insert("usingAi", m.usingAi);
    o.insert("lipSyncEnabled", m.lipSyncEnabled);
    o.insert("collaborationUserName", m.collaborationUserName);
    o.insert("pluginTrackingDeviceToken", m.pluginTrackingDeviceToken);
    return o;
}

QJsonObject itemToJson(const ItemGroupSetting& r, bool relative)
{
    QJsonObject o;
    o.insert("path", writtenPath(r.path, relative));
    o.insert("matrix", matrixToJson(r.matrix));
    o.insert("order", r.order);
    o.insert("modelIndex", r.modelIndex);
    o.insert("drawableId", r.drawableId);
    o.insert("index0", r.index0);
    o.insert("index1", r.index1);
    o.insert("index2", r.index2);
    o.insert("weight", toJson(r.weight));
    o.insert("controlWeight", toJson(r.controlWeight));
    o.insert("attachPosition", toJson(r.attachPosition));
    o.insert("physicsWeight", double(r.physicsWeight));
    o.insert("breathCycle", r.breathCycle);
    o.insert("animationFps", r.animationFps);
    o.insert("rotationCenter", toJson(r.rotationCenter));
    o.insert("visible", r.visible);
    o.insert("locked", r.locked);
    o.insert("effectorWeight", double(r.effectorWeight));
    o.insert("actExpIndices", indicesToJson(r.actExpIndices));
    o.insert("actMtnIndices", indicesToJson(r.actMtnIndices));
    o.insert("motions", motionsToJson(r.motions));
    o.insert("reverseVertical", r.reverseVertical);
    o.insert("reverseHorizontal", r.reverseHorizontal);
    o.insert("scalingCenter", toJson(r.scalingCenter));
    o.insert("attachable", r.attachable);
    o.insert("interlayerTargetModelIndex", r.interlayerTargetModelIndex);
    o.insert("interlayerOrder", r.interlayerOrder);
    o.insert("wrapTargetModelIndex", r.wrapTargetModelIndex);
    o.insert("wrapOrder", r.wrapOrder);
    o.insert("drawables", drawablesToJson(r.drawables));
    o.insert("offscreens", offscreensToJson(r.offscreens));
    if (r.imageMultiplyColor)
        o.insert("imageMultiplyColor", colorToJson(*r.imageMultiplyColor));
    if (r.imageScreenColor)
        o.insert("imageScreenColor", colorToJson(*r.imageScreenColor));
    return o;
}

std::expected<ModelGroupSetting, QString> modelFromJson(const QJsonObject& o, bool resolve)
{
    ModelGroupSetting m;
    auto path = readPath(o.value("path").toString(), resolve);
    auto expressions = indicesFromJson(o, "actExpIndices");
    auto loops = indicesFromJson(o, "actMtnIndices");
    auto motions = motionsFromJson(o);
    auto drawables = drawablesFromJson(o);
    auto offscreens = offscreensFromJson(o);
    auto hidden = listOf(o, "invisibleDrawableIds");
    if (const QString error = firstError(path, expressions, loops, motions, drawables, offscreens, hidden);
        !error.isEmpty())
        return std::unexpected(error);
    m.path = *path;
    const std::optional<QMatrix4x4> placement = placementFromJson(o, m.path);
    m.matrix = placement.value_or(QMatrix4x4());
    m.placementStored = placement.has_value();
    m.order = o.value("order").toInt();
    m.actExpIndices = *expressions;
    m.actMtnIndices = *loops;
    m.motions = *motions;
    m.usingMobile = o.value("usingMobile").toBool();
    m.drawables = *drawables;
    m.offscreens = *offscreens;
    m.cameraId = o.value("cameraId").toString();
    m.handCameraId = o.value("handCameraId").toString();
    m.usingMocopi = o.value("usingMocopi").toBool();
    m.audioDeviceId = o.value("audioDeviceId").toString();
    m.usingAi = o.value("usingAi").toBool();
    m.lipSyncEnabled = o.contains("lipSyncEnabled") ? o.value("lipSyncEnabled").toBool() : true;
    m.collaborationUserName = o.value("collaborationUserName").toString();
    m.pluginTrackingDeviceToken = o.value("pluginTrackingDeviceToken").toString();

    // Older files list the hidden drawables by id only.
    for (const QJsonValue& v : std::as_const(*hidden)) {
        const QString id = v.toString();
        bool listed = false;
        for (DrawableSetting& d : m.drawables) {
            if (d.id == id) {
                listed = true;
                if (!d.visible)
                    d.visible = false;
            }
        }
        if (!listed)
            m.drawables.append(DrawableSetting{id, false, std::nullopt, std::nullopt, std::nullopt});
    }
    return m;
}

// A position outside the models list names no model.
int modelPosition(const QJsonValue& value, int modelCount)
{
    const int index = value.toInt();
    return index >= 0 && index < modelCount ? index : -1;
}

std::expected<ItemGroupSetting, QString> itemFromJson(const QJsonObject& o, bool resolve, int modelCount)
{
    ItemGroupSetting r;
    auto path = readPath(o.value("path").toString(), resolve);
    auto expressions = indicesFromJson(o, "actExpIndices");
    auto playing = indicesFromJson(o, "actMtnIndices");
    auto motions = motionsFromJson(o);
    auto drawables = drawablesFromJson(o);
    auto offscreens = offscreensFromJson(o);
    if (const QString error = firstError(path, expressions, playing, motions, drawables, offscreens);
        !error.isEmpty())
        return std::unexpected(error);
    r.path = *path;
    r.matrix = placementFromJson(o, r.path).value_or(QMatrix4x4());
    r.order = o.value("order").toInt();
    r.modelIndex = modelPosition(o.value("modelIndex"), modelCount);
    r.drawableId = o.value("drawableId").toString();
    r.index0 = o.value("index0").toInt();
    r.index1 = o.value("index1").toInt();
    r.index2 = o.value("index2").toInt();
    r.weight = vector3FromJson(o.value("weight"));
    r.controlWeight = vector3FromJson(o.value("controlWeight"));
    r.attachPosition = vector2FromJson(o.value("attachPosition"));
    r.physicsWeight = float(o.value("physicsWeight").toDouble());
    r.breathCycle = o.value("breathCycle").toInt();
    r.animationFps = o.value("animationFps").toInt();
    r.rotationCenter = vector3FromJson(o.value("rotationCenter"));
    r.visible = o.value("visible").toBool();
    r.locked = o.value("locked").toBool();
    r.effectorWeight = float(o.value("effectorWeight").toDouble());
    r.actExpIndices = *expressions;
    r.actMtnIndices = *playing;
    r.motions = *motions;
    r.reverseVertical = o.value("reverseVertical").toBool();
    r.reverseHorizontal = o.value("reverseHorizontal").toBool();
    if (o.contains("scalingCenter"))
        r.scalingCenter = vector2FromJson(o.value("scalingCenter"));
    r.attachable = o.value("attachable").toBool();
    r.interlayerTargetModelIndex = modelPosition(o.value("interlayerTargetModelIndex"), modelCount);
    r.interlayerOrder = o.value("interlayerOrder").toInt();
    r.wrapTargetModelIndex = modelPosition(o.value("wrapTargetModelIndex"), modelCount);
    r.wrapOrder = o.value("wrapOrder").toInt();
    r.drawables = *drawables;
    r.offscreens = *offscreens;
    if (o.contains("imageMultiplyColor"))
        r.imageMultiplyColor = colorFromJson(o.value("imageMultiplyColor"));
    if (o.contains("imageScreenColor"))
        r.imageScreenColor = colorFromJson(o.value("imageScreenColor"));
    return r;
}

} // namespace

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool isPathUnderDirectory(const QString& directory, const QString& path)
{
    if (directory.isEmpty() || path.isEmpty())
        return false;
    const QString folder = resolvedPath(directory);
    const QString file = resolvedPath(path);
    if (file == folder)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return file.startsWith(prefix);
}

QJsonObject sceneLayoutToJson(const SceneIniLayout& layout, bool relative)
{
    QJsonArray models;
    for (const ModelGroupSetting& m : layout.modelGroups)
        models.append(modelToJson(m, relative));
    QJsonArray items;
    for (const ItemGroupSetting& r : layout.itemGroups)
        items.append(itemToJson(r, relative));
    return QJsonObject{{"models", models}, {"items", items}, {"effect", layout.effect}};
}

std::expected<SceneIniLayout, QString> sceneLayoutFromJson(const QJsonObject& root, bool resolve)
{
    SceneIniLayout layout;
    auto models = listOf(root, "models");
    if (!models)
        return std::unexpected(models.error());
    auto items = listOf(root, "items");
    if (!items)
        return std::unexpected(items.error());
    for (const QJsonValue& v : std::as_const(*models)) {
        auto record = modelFromJson(v.toObject(), resolve);
        if (!record)
            return std::unexpected(record.error());
        layout.modelGroups.append(*record);
    }
    for (const QJsonValue& v : std::as_const(*items)) {
        auto record = itemFromJson(v.toObject(), resolve, int(models->size()));
        if (!record)
            return std::unexpected(record.error());
        layout.itemGroups.append(*record);
    }
    layout.effect = root.value("effect").toObject();
    return layout;
}

std::expected<QJsonObject, QString> readSceneFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > maxSceneFileBytes)
        return std::unexpected(QStringLiteral("%1 is too large (%2 bytes)").arg(path).arg(file.size()));
    // As much as the file holds and one byte more, which shows a file that grew meanwhile: a
    // buffer of the largest size allowed would be taken at every scene switch.
    QByteArray bytes = file.read(file.size() + 1);
    if (bytes.size() > file.size())
        bytes += file.read(maxSceneFileBytes + 1 - bytes.size());
    if (bytes.size() > maxSceneFileBytes)
        return std::unexpected(QStringLiteral("%1 is too large").arg(path));
    // Editors may put a byte-order mark in front.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("%1 is no JSON: %2").arg(path, error.errorString()));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("%1 holds no object").arg(path));
    return document.object();
}

std::expected<QUrl, QString> sceneMediaUrl(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    if (text.startsWith(QLatin1String("qrc:")))
        return QUrl(text);
    const QUrl url(text);
    if (url.isLocalFile())
        return url;
    if (QDir::isAbsolutePath(text))
        return QUrl::fromLocalFile(text);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return std::unexpected(QStringLiteral("%1 is no local file").arg(text));
    auto path = readPath(text, true);
    if (!path)
        return std::unexpected(path.error());
    return QUrl::fromLocalFile(*path);
}

} // namespace Vexalo::Orvena::Viza
