#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QTableWidget;

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Viza {

class Item;
class VizaCore;

// A tool window listing every item of the current scene: what it is attached to, and where it
// is drawn among another model's render slots (interlayer or wrap). Refreshed once a second;
// several may be open; each is deleted when closed.
class ItemDebugViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ItemDebugViewer(VizaCore* core);

    QTableWidget* table() const { return tableWidget; }
    // Fills the table from the current scene anew; empty without core or scene.
    void refresh();

    // What render slot k of the model draws: "D: " and a drawable's id, "OS: " and the name of
    // an offscreen's owner part, "(端)" outside the slots, "-" without a model.
    static QString slotText(const Framework::Model* model, int k);

private:
    void fillRow(int row, Item* item);

    QPointer<VizaCore> core;
    QTableWidget* tableWidget = nullptr;
};

} // namespace Vexalo::Orvena::Viza
