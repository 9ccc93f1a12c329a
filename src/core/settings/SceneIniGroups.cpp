#include <algorithm>

#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include "core/settings/IniRead.h"
#include "core/settings/SettingsPrivate.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString modelPrefix = QStringLiteral("Model_");
const QString itemPrefix = QStringLiteral("Item_");
const QString drawablePrefix = QStringLiteral("Drawable_");
const QString offscreenPrefix = QStringLiteral("Offscreen_");

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

std::optional<QColor> optionalColor(const QSettings& ini, const QString& name)
{
    if (!ini.contains(name))
        return std::nullopt;
    return Ini::cast<QColor>(ini, name);
}

std::optional<bool> optionalFlag(const QSettings& ini, const QString& name)
{
    if (!ini.contains(name))
        return std::nullopt;
    return Ini::flag(ini, name);
}

QList<int> readIndices(QSettings& ini, const QString& array, const QString& element)
{
    QList<int> indices;
    const int n = Ini::beginArray(ini, array);
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        const int index = Ini::number(ini, element, -1);
        if (index >= 0)
            indices.append(index);
    }
    ini.endArray();
    return indices;
}

void writeIndices(QSettings& ini, const QString& array, const QString& element, const QList<int>& indices)
{
    if (indices.isEmpty())
        return;
    ini.beginWriteArray(array, static_cast<int>(indices.size()));
    for (int i = 0; i < indices.size(); ++i) {
        ini.setArrayIndex(i);
        ini.setValue(element, indices.at(i));
    }
    ini.endArray();
}

// The position a group was written at: its number, or none for a name with no number.
std::optional<int> groupNumber(const QString& group, const QString& prefix)
{
    bool ok = false;
    const int n = group.mid(prefix.size()).toInt(&ok, 10);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

// The groups of one kind in the order they were written: by number (Model_2 before Model_10),
// groups without a number last, in listing order.
QStringList inWrittenOrder(const QStringList& groups, const QString& prefix)
{
    QStringList kind;
    for (const QString& group : groups) {
        if (group.startsWith(prefix))
            kind.append(group);
    }
    std::stable_sort(kind.begin(), kind.end(), [&](const QString& a, const QString& b) {
        const std::optional<int> x = groupNumber(a, prefix);
        const std::optional<int> y = groupNumber(b, prefix);
        if (x && y)
            return *x < *y;
        return x.has_value() && !y.has_value();
    });
    return kind;
}

// The drawable and offscreen subgroups of the current group. A model's drawables may carry the
// item switch, and the old hidden list hides those with no visibility of their own.
void readOverrides(QSettings& ini, bool model, const QStringList& hidden, QList<DrawableSetting>& drawables,
                   QList<OffscreenSetting>& offscreens)
{
    for (const QString& child : ini.childGroups()) {
        if (child.startsWith(offscreenPrefix)) {
            OffscreenSetting offscreen;
            offscreen.id = child.mid(offscreenPrefix.size());
            ini.beginGroup(child);
            offscreen.multiplyColor = optionalColor(ini, key("multiplyColor"));
            offscreen.screenColor = optionalColor(ini, key("screenColor"));
            ini.endGroup();
            offscreens.append(offscreen);
        } else if (child.startsWith(drawablePrefix)) {
            DrawableSetting drawable;
            drawable.id = child.mid(drawablePrefix.size());
            ini.beginGroup(child);
            drawable.visible = optionalFlag(ini, key("visible"));
            if (!drawable.visible && hidden.contains(drawable.id))
                drawable.visible = false;
            if (model)
                drawable.itemAttachEnabled = optionalFlag(ini, key("itemAttachEnabled"));
            drawable.multiplyColor = optionalColor(ini, key("multiplyColor"));
            drawable.screenColor = optionalColor(ini, key("screenColor"));
            ini.endGroup();
            drawables.append(drawable);
        }
    }
}

std::optional<ModelGroupSetting> readModelGroup(QSettings& ini, const QString& group, bool legacyVersion)
{
    ModelGroupSetting m;
    ini.beginGroup(group);
    m.path = Ini::text(ini, key("path"));
    // A record written by hand may name a model without placing it, and one written while a
    // placement of NaN was still taken holds one that shows nothing: either model stays as it
    // loads.
    const std::optional<QMatrix4x4> placement = Ini::placement(ini, key("matrix"));
    m.matrix = placement.value_or(QMatrix4x4());
    m.placementStored = placement.has_value();
    m.order = Ini::number(ini, key("order"));
    if (legacyVersion) {
        // Kept as written, negative values too; they are checked where they are applied.
        for (const QString& entry : Ini::texts(ini, key("actExpIndices"))) {
            bool ok = false;
            const int index = entry.toInt(&ok, 10);
            if (ok)
                m.actExpIndices.append(index);
        }
    } else {
        m.actExpIndices = readIndices(ini, key("actExpIndices"), key("expIndex"));
    }
    m.usingMobile = Ini::flag(ini, key("usingMobile"));
    m.cameraId = Ini::text(ini, key("cameraId"));
    m.handCameraId = Ini::text(ini, key("handCameraId"));
    m.usingMocopi = Ini::flag(ini, key("usingMocopi"));
    m.audioDeviceId = Ini::text(ini, key("audioDeviceId"));
    m.usingAi = Ini::flag(ini, key("usingAi"));
    m.actMtnIndices = readIndices(ini, key("actMtnIndices"), key("mtnIndex"));
    m.lipSyncEnabled = Ini::flag(ini, key("lipSyncEnabled"), true);
    m.vizaJson = Ini::text(ini, key("vizaJson"));
    const QStringList hidden = Ini::texts(ini, key("invisibleDrawableIds"));
    readOverrides(ini, true, hidden, m.drawables, m.offscreens);
    for (const QString& id : hidden) {
        const bool present = std::any_of(m.drawables.cbegin(), m.drawables.cend(),
                                         [&](const DrawableSetting& drawable) { return drawable.id == id; });
        if (!present) {
            DrawableSetting drawable;
            drawable.id = id;
            drawable.visible = false;
            m.drawables.append(drawable);
        }
    }
    m.pluginTrackingDeviceToken = Ini::text(ini, key("pluginTrackingDeviceToken"));
    ini.endGroup();

    if (m.path.isEmpty() || !QFileInfo::exists(m.path)) {
        qWarning() << "model file is not exist!" << m.path;
        return std::nullopt;
    }
    return m;
}

std::optional<ItemGroupSetting> readItemGroup(QSettings& ini, const QString& group)
{
    const QString at = group + QLatin1Char('/');
    auto k = [&](const char* name) { return at + QLatin1String(name); };

    ItemGroupSetting item;
    item.path = Ini::text(ini, k("path"));
    if (item.path.isEmpty()) {
        qWarning() << "(settings.ini)item path is empty!";
        return std::nullopt;
    }
    if (!QFileInfo::exists(item.path)) {
        qWarning() << "(settings.ini)item file is not exist!" << item.path;
        return std::nullopt;
    }
    item.matrix = Ini::placement(ini, k("matrix")).value_or(QMatrix4x4());
    item.order = Ini::number(ini, k("order"));
    item.modelIndex = Ini::number(ini, k("modelIndex"), -1);
    item.drawableId = Ini::text(ini, k("drawableId"));
    item.index0 = Ini::number(ini, k("index0"));
    item.index1 = Ini::number(ini, k("index1"));
    item.index2 = Ini::number(ini, k("index2"));
    item.weight = Ini::cast<QVector3D>(ini, k("weight"));
    item.controlWeight = Ini::cast<QVector3D>(ini, k("controlWeight"));
    item.attachPosition = Ini::cast<QVector2D>(ini, k("attachPosition"));
    item.physicsWeight = Ini::real(ini, k("physicsWeight"));
    item.breathCycle = Ini::number(ini, k("breathCycle"));
    item.animationFps = Ini::number(ini, k("animationFps"));
    item.rotationCenter = Ini::cast<QVector3D>(ini, k("rotationCenter"));
    item.visible = Ini::flag(ini, k("visible"), true);
    item.locked = Ini::flag(ini, k("locked"));
    item.effectorWeight = static_cast<float>(ini.value(k("effectorWeight")).toDouble());
    item.reverseVertical = Ini::flag(ini, k("reverseVertical"));
    item.reverseHorizontal = Ini::flag(ini, k("reverseHorizontal"));
    item.actExpIndices = readIndices(ini, k("actExpIndices"), key("expIndex"));
    item.attachable = Ini::flag(ini, k("attachable"), true);
    item.interlayerTargetModelIndex = Ini::number(ini, k("interlayerTargetModelIndex"), -1);
    item.interlayerOrder = Ini::number(ini, k("interlayerOrder"));
    item.actMtnIndices = readIndices(ini, k("actMtnIndices"), key("mtnIndex"));
    item.wrapTargetModelIndex = Ini::number(ini, k("wrapTargetModelIndex"), -1);
    item.wrapOrder = Ini::number(ini, k("wrapOrder"));
    item.scalingCenter = Ini::cast<QVector2D>(ini, k("scalingCenter"));

    ini.beginGroup(group);
    readOverrides(ini, false, {}, item.drawables, item.offscreens);
    ini.endGroup();

    item.imageMultiplyColor = optionalColor(ini, k("imageMultiplyColor"));
    item.imageScreenColor = optionalColor(ini, k("imageScreenColor"));
    return item;
}

// An item names models by the positions they were written at. Those of dropped models name
// none, so an item never attaches to the model that moved into a dropped one's place.
int keptPosition(int written, const QHash<int, int>& kept)
{
    return written >= 0 ? kept.value(written, -1) : -1;
}

void writeDrawable(QSettings& ini, const DrawableSetting& drawable, bool model)
{
    const bool any = drawable.visible || drawable.itemAttachEnabled || drawable.multiplyColor || drawable.screenColor;
    if (!any)
        return;
    ini.beginGroup(drawablePrefix + drawable.id);
    if (drawable.visible)
        ini.setValue(key("visible"), *drawable.visible);
    if (model && drawable.itemAttachEnabled)
        ini.setValue(key("itemAttachEnabled"), *drawable.itemAttachEnabled);
    if (drawable.multiplyColor)
        ini.setValue(key("multiplyColor"), QVariant(*drawable.multiplyColor));
    if (drawable.screenColor)
        ini.setValue(key("screenColor"), QVariant(*drawable.screenColor));
    ini.endGroup();
}

void writeOffscreen(QSettings& ini, const OffscreenSetting& offscreen)
{
    if (!offscreen.multiplyColor && !offscreen.screenColor)
        return;
    ini.beginGroup(offscreenPrefix + offscreen.id);
    if (offscreen.multiplyColor)
        ini.setValue(key("multiplyColor"), QVariant(*offscreen.multiplyColor));
    if (offscreen.screenColor)
        ini.setValue(key("screenColor"), QVariant(*offscreen.screenColor));
    ini.endGroup();
}

} // namespace

void readSceneGroups(Settings::Private& d, QSettings& ini, bool legacyVersion)
{
    const QStringList groups = ini.childGroups();

    QHash<int, int> kept;
    for (const QString& group : inWrittenOrder(groups, modelPrefix)) {
        std::optional<ModelGroupSetting> model = readModelGroup(ini, group, legacyVersion);
        if (!model)
            continue;
        if (const std::optional<int> written = groupNumber(group, modelPrefix); written && !kept.contains(*written))
            kept.insert(*written, static_cast<int>(d.modelGroups.size()));
        d.modelGroups.append(*model);
    }

    for (const QString& group : inWrittenOrder(groups, itemPrefix)) {
        std::optional<ItemGroupSetting> item = readItemGroup(ini, group);
        if (!item)
            continue;
        const int modelIndex = keptPosition(item->modelIndex, kept);
        if (item->modelIndex >= 0 && modelIndex < 0)
            qWarning() << "(settings.ini)item" << group << "belongs to a model that is not restored";
        item->modelIndex = modelIndex;
        item->interlayerTargetModelIndex = keptPosition(item->interlayerTargetModelIndex, kept);
        item->wrapTargetModelIndex = keptPosition(item->wrapTargetModelIndex, kept);
        d.itemGroups.append(*item);
    }
}

void writeSceneGroups(const Settings::Private& d, QSettings& ini)
{
    for (int n = 0; n < d.modelGroups.size(); ++n) {
        const ModelGroupSetting& m = d.modelGroups.at(n);
        ini.beginGroup(modelPrefix + QString::number(n));
        ini.setValue(key("path"), m.path);
        ini.setValue(key("matrix"), QVariant::fromValue(m.matrix));
        ini.setValue(key("order"), m.order);
        writeIndices(ini, key("actExpIndices"), key("expIndex"), m.actExpIndices);
        ini.setValue(key("usingMobile"), m.usingMobile);
        ini.setValue(key("cameraId"), m.cameraId);
        ini.setValue(key("handCameraId"), m.handCameraId);
        ini.setValue(key("usingMocopi"), m.usingMocopi);
        ini.setValue(key("audioDeviceId"), m.audioDeviceId);
        ini.setValue(key("usingAi"), m.usingAi);
        writeIndices(ini, key("actMtnIndices"), key("mtnIndex"), m.actMtnIndices);
        ini.setValue(key("lipSyncEnabled"), m.lipSyncEnabled);
        if (!m.vizaJson.isEmpty())
            ini.setValue(key("vizaJson"), m.vizaJson);
        for (const DrawableSetting& drawable : m.drawables)
            writeDrawable(ini, drawable, true);
        ini.setValue(key("pluginTrackingDeviceToken"), m.pluginTrackingDeviceToken);
        for (const OffscreenSetting& offscreen : m.offscreens)
            writeOffscreen(ini, offscreen);
        ini.endGroup();
    }

    for (int n = 0; n < d.itemGroups.size(); ++n) {
        const ItemGroupSetting& item = d.itemGroups.at(n);
        ini.beginGroup(itemPrefix + QString::number(n));
        ini.setValue(key("path"), item.path);
        ini.setValue(key("matrix"), QVariant::fromValue(item.matrix));
        ini.setValue(key("order"), item.order);
        ini.setValue(key("modelIndex"), item.modelIndex);
        ini.setValue(key("drawableId"), item.drawableId);
        ini.setValue(key("index0"), item.index0);
        ini.setValue(key("index1"), item.index1);
        ini.setValue(key("index2"), item.index2);
        ini.setValue(key("weight"), QVariant::fromValue(item.weight));
        ini.setValue(key("controlWeight"), QVariant::fromValue(item.controlWeight));
        ini.setValue(key("attachPosition"), QVariant::fromValue(item.attachPosition));
        ini.setValue(key("physicsWeight"), item.physicsWeight);
        ini.setValue(key("breathCycle"), item.breathCycle);
        ini.setValue(key("animationFps"), item.animationFps);
        ini.setValue(key("rotationCenter"), QVariant::fromValue(item.rotationCenter));
        ini.setValue(key("visible"), item.visible);
        ini.setValue(key("locked"), item.locked);
        ini.setValue(key("effectorWeight"), item.effectorWeight);
        ini.setValue(key("reverseVertical"), item.reverseVertical);
        ini.setValue(key("reverseHorizontal"), item.reverseHorizontal);
        writeIndices(ini, key("actExpIndices"), key("expIndex"), item.actExpIndices);
        ini.setValue(key("attachable"), item.attachable);
        ini.setValue(key("interlayerTargetModelIndex"), item.interlayerTargetModelIndex);
        ini.setValue(key("interlayerOrder"), item.interlayerOrder);
        writeIndices(ini, key("actMtnIndices"), key("mtnIndex"), item.actMtnIndices);
        ini.setValue(key("wrapTargetModelIndex"), item.wrapTargetModelIndex);
        ini.setValue(key("wrapOrder"), item.wrapOrder);
        ini.setValue(key("scalingCenter"), QVariant::fromValue(item.scalingCenter));
        for (const DrawableSetting& drawable : item.drawables)
            writeDrawable(ini, drawable, false);
        for (const OffscreenSetting& offscreen : item.offscreens)
            writeOffscreen(ini, offscreen);
        if (item.imageMultiplyColor)
            ini.setValue(key("imageMultiplyColor"), QVariant(*item.imageMultiplyColor));
        if (item.imageScreenColor)
            ini.setValue(key("imageScreenColor"), QVariant(*item.imageScreenColor));
        ini.endGroup();
    }
}

} // namespace Vexalo::Orvena::Viza
