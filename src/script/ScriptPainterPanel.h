#pragma once
#include <QPointer>
#include <QQuickPaintedItem>

#include "script/ImagePainterList.h"

namespace Vexalo::Orvena::Framework {

// An item that shows the canvases of a painter list over what lies beneath it, each at its top
// left corner, unscaled, in list order.
class ScriptPainterPanel : public QQuickPaintedItem
{
    Q_OBJECT
public:
    // With a parent item, the panel takes its size.
    explicit ScriptPainterPanel(QQuickItem* parent = nullptr);
    ~ScriptPainterPanel() override;

    ImagePainterList* painterList() const;
    void setPainterList(ImagePainterList* list);

    void paint(QPainter* painter) override;

private:
    QPointer<ImagePainterList> list;
};

} // namespace Vexalo::Orvena::Framework
