#include "script/ScriptPainterPanel.h"

#include <QPainter>

namespace Vexalo::Orvena::Framework {

ScriptPainterPanel::ScriptPainterPanel(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    if (parent)
        setSize(parent->size());
}

ScriptPainterPanel::~ScriptPainterPanel() = default;

ImagePainterList* ScriptPainterPanel::painterList() const
{
    return list;
}

void ScriptPainterPanel::setPainterList(ImagePainterList* painters)
{
    list = painters;
}

void ScriptPainterPanel::paint(QPainter* painter)
{
    const ImagePainterList* painters = list;
    if (!painters)
        return;
    for (const QImage& image : painters->images())
        painter->drawImage(0, 0, image);
}

} // namespace Vexalo::Orvena::Framework
