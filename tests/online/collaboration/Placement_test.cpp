// Where a participant's model is placed here as the participant's transform lock is engaged and
// released: the model and item matrices a received state is rewritten to.
#include <gtest/gtest.h>

#include "online/collaboration/ReceivedPlacement.h"
#include "online/collaboration/VexaloData.h"

namespace {

using namespace Vexalo::Orvena::Viza::Collaboration;

QMatrix4x4 moved(float x, float y, float angle = 0.0f)
{
    QMatrix4x4 m;
    m.translate(x, y, 0.0f);
    m.rotate(angle, 0.0f, 0.0f, 1.0f);
    return m;
}

void expectNear(const QMatrix4x4& actual, const QMatrix4x4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.constData()[i], expected.constData()[i], 1e-5f) << "element " << i;
}

// One received frame: the participant's model at m with one item at i, placed with the lock.
struct Placed
{
    QMatrix4x4 model;
    QMatrix4x4 item;
};

Placed receive(ReceivedPlacement& placement, bool lock, const QMatrix4x4& current, const QMatrix4x4& m,
               const QMatrix4x4& i)
{
    VexaloData state;
    state.matrix = toRowMajor(m);
    VexaloData::ItemState entry;
    entry.id = 3;
    entry.matrix = toRowMajor(i);
    state.items.append(entry);
    placement.update(lock, current, m);
    placement.apply(state);
    return {fromRowMajor(state.matrix), fromRowMajor(state.items.first().matrix)};
}

TEST(ReceivedPlacement, MatricesAreReadAndWrittenRowMajor)
{
    const QMatrix4x4 m = moved(0.5f, -0.25f, 30.0f);
    const std::array<float, 16> rows = toRowMajor(m);
    // The translation sits at the end of the first two rows.
    EXPECT_FLOAT_EQ(rows[3], 0.5f);
    EXPECT_FLOAT_EQ(rows[7], -0.25f);
    expectNear(fromRowMajor(rows), m);
}

TEST(ReceivedPlacement, WithoutTheLockEverythingGoesAsSent)
{
    ReceivedPlacement placement;
    const QMatrix4x4 m = moved(1, 2, 10);
    const QMatrix4x4 i = moved(3, 4, 20);
    const Placed placed = receive(placement, false, moved(9, 9), m, i);
    EXPECT_EQ(placement.state, ReceivedPlacement::AsSent);
    EXPECT_EQ(placed.model, m);
    EXPECT_EQ(placed.item, i);
}

TEST(ReceivedPlacement, LockHoldsTheModelReleaseFollowsFromThereAndRelockTakesTheCurrentPlace)
{
    ReceivedPlacement placement;
    const QMatrix4x4 here = moved(-1, 0.5f, 15);
    const QMatrix4x4 item = moved(0.2f, 0.1f, 5);

    // Engaged: the model stays where it stands here, the item keeps its offset to the model.
    const QMatrix4x4 m1 = moved(2, 1, 40);
    Placed placed = receive(placement, true, here, m1, m1 * item);
    EXPECT_EQ(placement.state, ReceivedPlacement::Locked);
    expectNear(placed.model, here);
    expectNear(placed.item, here * item);
    // The participant moves on; the model does not.
    const QMatrix4x4 m2 = moved(3, -2, 80);
    placed = receive(placement, true, here, m2, m2 * item);
    expectNear(placed.model, here);
    expectNear(placed.item, here * item);

    // Released: equal to the held place on the release frame, then following the movement.
    placed = receive(placement, false, here, m2, m2 * item);
    EXPECT_EQ(placement.state, ReceivedPlacement::Relative);
    expectNear(placed.model, here);
    expectNear(placed.item, here * item);
    const QMatrix4x4 m3 = moved(4, -2, 80);
    placed = receive(placement, false, here, m3, m3 * item);
    expectNear(placed.model, here * m2.inverted() * m3);
    expectNear(placed.item, here * m2.inverted() * m3 * item);

    // Engaged again: the model's place now is the new fixed placement.
    const QMatrix4x4 now = moved(7, 7);
    placed = receive(placement, true, now, m3, m3 * item);
    EXPECT_EQ(placement.state, ReceivedPlacement::Locked);
    expectNear(placed.model, now);
    expectNear(placed.item, now * item);
}

TEST(ReceivedPlacement, AMatrixWithoutInverseCountsAsTheIdentity)
{
    ReceivedPlacement placement;
    QMatrix4x4 flat;
    flat.scale(0.0f);
    receive(placement, true, moved(1, 1), flat, flat);
    const Placed placed = receive(placement, false, moved(1, 1), flat, moved(2, 0));
    EXPECT_EQ(placement.state, ReceivedPlacement::Relative);
    expectNear(placement.matrix, moved(1, 1));
    expectNear(placed.item, moved(1, 1) * moved(2, 0));
}

TEST(ReceivedPlacement, AnUnknownStateChangesNothing)
{
    ReceivedPlacement placement;
    placement.state = 7;
    const QMatrix4x4 m = moved(1, 2);
    const Placed placed = receive(placement, true, moved(5, 5), m, m);
    EXPECT_EQ(placement.state, 7);
    EXPECT_EQ(placed.model, m);
}

} // namespace
