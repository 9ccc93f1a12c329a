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

// Every scene model whose file is the stored path at `index`, in model order; none for an
// index outside the stored list.
QList<Model*> modelsAt(const Scene& scene, const QStringList& modelPaths, int index)
{
    if (index < 0 || index >= modelPaths.size())
        return {};
    const QUrl url = QUrl::fromLocalFile(modelPaths.at(index));
    QList<Model*> matches;
    for (Model* model : scene.models()) {
        if (model->modelUrl() == url)
            matches.append(model);
    }
    return matches;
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
                                                const QStringList& modelPaths)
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
            const QList<Model*> matches = modelsAt(scene, modelPaths, record.modelIndex);
            if (matches.isEmpty())
                qWarning() << "Failed to attach model!!" << "model index" << record.modelIndex;
            else
                target = matches.last();
        }
    }
    for (Model* model : modelsAt(scene, modelPaths, record.interlayerTargetModelIndex))
        item->setInterlayerTargetModelId(static_cast<ModelId>(model->id()));
    for (Model* model : modelsAt(scene, modelPaths, record.wrapTargetModelIndex))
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
