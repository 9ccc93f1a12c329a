#include "develop/ItemDebugViewer.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"

namespace Vexalo::Orvena::Viza {

namespace {

enum Column { ItemColumn, AttachedColumn, ParentColumn, DrawableColumn, TriangleColumn, ModeColumn,
              TargetColumn, OrderColumn, SlotsColumn, ColumnCount };

// A live model names itself from its settings; a bare framework model by its own name.
QString displayName(const Framework::Model* model)
{
    if (const auto* live = qobject_cast<const Model*>(model))
        return live->name();
    return model ? model->name() : QString();
}

// A cell without a value shows "-", an empty name included.
QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

bool isModelIdInRange(qint64 id)
{
    return id >= 10000 && id <= 19999;
}

} // namespace

ItemDebugViewer::ItemDebugViewer(VizaCore* liveCore)
    : QWidget(nullptr, Qt::Tool)
    , core(liveCore)
    , tableWidget(new QTableWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Item Debug Viewer"));
    resize(800, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableWidget);
    tableWidget->setColumnCount(ColumnCount);
    tableWidget->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Attached"), QStringLiteral("Parent"),
                                            QStringLiteral("Drawable"), QStringLiteral("Triangle"),
                                            QStringLiteral("Insert Mode"), QStringLiteral("Target"),
                                            QStringLiteral("Order / Total"), QStringLiteral("Behind | Front")});
    tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ItemDebugViewer::refresh);
    timer->start(1000);
    refresh();
}

void ItemDebugViewer::refresh()
{
    Scene* scene = core ? core->currentScene() : nullptr;
    if (!scene) {
        tableWidget->setRowCount(0);
        return;
    }
    const QList<Item*> items = scene->items();
    tableWidget->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < items.size(); ++row)
        fillRow(row, items.at(row));
}

void ItemDebugViewer::fillRow(int row, Item* item)
{
    QString cells[ColumnCount];
    for (QString& cell : cells)
        cell = QStringLiteral("-");
    if (item) {
        cells[ItemColumn] = orDash(item->name());
        QObject* object = item->object();
        const Framework::ItemBehavior* behavior = object ? object->findChild<Framework::ItemBehavior*>() : nullptr;
        const bool attached = behavior && behavior->isAttached();
        cells[AttachedColumn] = attached ? QStringLiteral("Yes") : QStringLiteral("No");
        if (attached) {
            const Framework::AttachPoint& point = *behavior->attachment();
            cells[ParentColumn] = orDash(displayName(point.host));
            if (point.drawable)
                cells[DrawableColumn] = orDash(point.drawable->id());
            cells[TriangleColumn] = QStringLiteral("[%1, %2, %3]")
                                        .arg(point.triangle.first)
                                        .arg(point.triangle.second)
                                        .arg(point.triangle.third);
        }

        QString mode;
        int order = 0;
        const Model* target = nullptr;
        const Model* reference = nullptr;
        Scene* scene = core ? core->currentScene() : nullptr;
        if (isModelIdInRange(item->interlayerTargetModelId())) {
            mode = QStringLiteral("interlayer");
            order = item->interlayerOrder();
            target = scene ? scene->findModel(item->interlayerTargetModelId()) : nullptr;
            reference = target;
        } else if (isModelIdInRange(item->wrapTargetModelId())) {
            mode = QStringLiteral("wrap");
            order = item->wrapOrder();
            target = scene ? scene->findModel(item->wrapTargetModelId()) : nullptr;
            reference = item->model();
        }
        if (mode.isEmpty()) {
            cells[ModeColumn] = QStringLiteral("OFF");
        } else {
            cells[ModeColumn] = mode;
            cells[TargetColumn] = target ? orDash(target->name()) : QStringLiteral("(missing)");
            const int total = reference ? reference->drawableAndOffscreenCount() : -1;
            cells[OrderColumn] = QStringLiteral("%1 / %2").arg(order).arg(total);
            cells[SlotsColumn] = slotText(reference, order - 1) + QStringLiteral(" | ") + slotText(reference, order);
        }
    }
    for (int column = 0; column < ColumnCount; ++column)
        tableWidget->setItem(row, column, new QTableWidgetItem(cells[column]));
}

QString ItemDebugViewer::slotText(const Framework::Model* model, int k)
{
    if (!model)
        return QStringLiteral("-");
    if (k < 0 || k >= model->drawableAndOffscreenCount())
        return tr("(端)");
    for (const Framework::Drawable* drawable : model->drawables()) {
        if (drawable && drawable->renderOrder() == k)
            return QStringLiteral("D: ") + drawable->id();
    }
    for (const Framework::Offscreen* offscreen : model->offscreens()) {
        if (offscreen && offscreen->renderOrder() == k) {
            const Framework::Part* owner = offscreen->ownerPart();
            return QStringLiteral("OS: ") + (owner ? owner->displayName() : offscreen->id());
        }
    }
    return tr("(不明 %1)").arg(k);
}

} // namespace Vexalo::Orvena::Viza
