#include "core/scene/ItemRestore.h"

#include <cmath>

#include <QDebug>
#include <QUrl>

#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/image/Image.h"
#include "framework/model/Drawable.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {

// The scene model restored from the record at `index`; null for an index outside the list, a
// record that did not load, or a model the scene no longer holds.
Model* modelAt(const Scene& scene, const QList<Model*>& modelsByRecord, int index)
{
    if (index < 0 || index >= modelsByRecord.size())
        return nullptr;
    Model* model = modelsByRecord.at(index);
    return model && scene.models().contains(model) ? model : nullptr;
}

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Why the stored pin cannot hold on the holder, or empty text when it can.
QString pinProblem(Model& holder, const ItemGroupSetting& record)
{
    Framework::Drawable* drawable = holder.drawable(record.drawableId);
    if (!drawable)
        return QStringLiteral("no drawable %1").arg(record.drawableId);
    const int vertices = drawable->vertexCount();
    for (const int index : {record.index0, record.index1, record.index2}) {
        if (index < 0 || index >= vertices)
            return QStringLiteral("vertex index %1 outside drawable %2").arg(index).arg(record.drawableId);
    }
    if (!finite(record.weight) || !finite(record.controlWeight) || !std::isfinite(record.attachPosition.x())
        || !std::isfinite(record.attachPosition.y()))
        return QStringLiteral("weights that are not numbers");
    return {};
}

} // namespace

std::expected<Item*, QString> restoreStoredItem(Scene& scene, const ItemGroupSetting& record,
                                                const QList<Model*>& modelsByRecord)
{
    auto restored = scene.restoreItem(QUrl::fromLocalFile(record.path), record.matrix, record.order);
    if (!restored)
        return std::unexpected(QString::fromStdString(Ex::formatLoadErrors(restored.error())));
    Item* item = *restored;

    Model* target = nullptr;
    if (record.modelIndex >= 0) {
        if (record.drawableId.isEmpty()) {
            qWarning() << "Invalid drawable ID!!";
            qWarning() << "Failed to attach model!!";
        } else {
            target = modelAt(scene, modelsByRecord, record.modelIndex);
            if (!target)
                qWarning() << "Failed to attach model!!" << "model index" << record.modelIndex;
        }
    }
    if (Model* model = modelAt(scene, modelsByRecord, record.interlayerTargetModelIndex))
        item->setInterlayerTargetModelId(static_cast<ModelId>(model->id()));
    if (Model* model = modelAt(scene, modelsByRecord, record.wrapTargetModelIndex))
        item->setWrapTargetModelId(static_cast<ModelId>(model->id()));

    item->applyLayoutRecord(record);

    if (target) {
        const QString problem = pinProblem(*target, record);
        if (!problem.isEmpty()) {
            qWarning() << "Failed to attach model!!" << problem;
        } else {
            qDebug() << "Attach from ini";
            target->attachItem(item, record.drawableId, record.index0, record.index1, record.index2, record.weight,
                               record.controlWeight, record.attachPosition);
        }
    }

    QObject* wrapped = item->object();
    if (auto* settings = wrapped ? wrapped->findChild<Framework::VizaSettings*>() : nullptr)
        settings->setEdited(false);
    return item;
}

} // namespace Vexalo::Orvena::Viza
