#pragma once
#include <array>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>

#include "online/collaboration/CommonData.h"

namespace Vexalo::Orvena::Viza {
class Item;
class Model;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Collaboration {

// What update() keeps between frames: the inputs of the steps, the model's last placement with
// its matrix, and the lists of attached items, so that a steady frame neither recomputes nor
// allocates.
struct FrameScratch;

// The transferable state of one shared model: its parameters and part opacities as 16-bit
// steps, its placement matrix and up to ten items attached to it. The revision counts layout
// changes, so that receivers know when to wait for a complete picture again.
class VexaloData : public QObject
{
    Q_OBJECT
public:
    enum ItemFlag : quint16 { Visible = 1, MirrorX = 2, MirrorY = 4 };
    static constexpr std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    struct ItemState
    {
        qint16 id = -1;
        qint16 order = 0;
        quint16 flags = Visible;
        QList<qint16> parameterValues;
        // False only when a received frame carried no part-opacity section for this entry.
        bool hasPartOpacities = true;
        QList<qint16> partOpacities;
        // Relative to the model, row-major.
        std::array<float, 16> matrix = identity;
    };

    VexaloData();
    // Reads a model-state frame; malformed input leaves the emptied state (with the frame's
    // revision) and a warning, never an exception.
    explicit VexaloData(const CommonData& frame);
    ~VexaloData() override;

    // At most this many items travel with a model.
    static constexpr qsizetype maxItems = 10;

    // Takes the model's present state and that of the visible items attached to it. An entry
    // stays in its slot while its item is in the scene (hidden ones with Visible cleared); the
    // revision grows when a list changes length, an entry goes or an item is placed.
    void update(Vexalo::Orvena::Viza::Model& model);
    // A model-state frame of this state, stamped now; the second form writes into a frame's
    // own lists, so that a sender reusing one frame allocates nothing once the lengths settle.
    CommonData toCommonData() const;
    void toCommonData(CommonData& frame) const;

    quint8 revision = 0;
    QList<qint16> parameterValues;
    QList<qint16> partOpacities;
    // Row-major.
    std::array<float, 16> matrix = identity;
    QList<ItemState> items;

signals:
    void itemAdded(Vexalo::Orvena::Viza::Item* item);
    void itemRemoved(int id);

private:
    std::unique_ptr<FrameScratch> scratch;
};

} // namespace Vexalo::Orvena::Viza::Collaboration
