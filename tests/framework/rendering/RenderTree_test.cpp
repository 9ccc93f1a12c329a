// The render tree: world and mvp matrices composed from node parents, the root's projection,
// forwarding of matrix changes down the tree, and nodes whose parent died.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "framework/rendering/SimpleTransformNode.h"
#include "framework/rendering/TransformNode.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

// A node whose local matrix the test sets; it announces the change as a real node would.
class TestNode : public TransformNode
{
public:
    using TransformNode::TransformNode;
    QMatrix4x4 localMatrix() const override { return local; }
    void setLocal(const QMatrix4x4& m)
    {
        local = m;
        emit localMatrixChanged();
    }
    QMatrix4x4 local;
};

QMatrix4x4 translation(float x, float y)
{
    QMatrix4x4 m;
    m.translate(x, y);
    return m;
}

QMatrix4x4 scaling(float s)
{
    QMatrix4x4 m;
    m.scale(s, s);
    return m;
}

TEST(RenderTree, ARootIsItsOwnWorldUnderIdentityProjectionAndView)
{
    TestNode node;
    node.local = translation(3, 4);
    EXPECT_EQ(node.worldMatrix(), translation(3, 4));
    EXPECT_EQ(node.projectionMatrix(), QMatrix4x4());
    EXPECT_EQ(node.viewMatrix(), QMatrix4x4());
    EXPECT_EQ(node.mvpMatrix(), translation(3, 4));
    EXPECT_EQ(node.parentWorldMatrix(), QMatrix4x4());
}

TEST(RenderTree, MatricesComposeFromTheRootDown)
{
    SimpleTransformNode root;
    root.setProjectionMatrix(scaling(0.5f));
    root.setLocalMatrix(translation(1, 0));
    TestNode middle;
    middle.local = scaling(2);
    middle.setParentNode(&root);
    TestNode leaf;
    leaf.local = translation(0, 1);
    leaf.setParentNode(&middle);

    EXPECT_EQ(leaf.parentWorldMatrix(), translation(1, 0) * scaling(2));
    EXPECT_EQ(leaf.worldMatrix(), translation(1, 0) * scaling(2) * translation(0, 1));
    EXPECT_EQ(leaf.projectionMatrix(), scaling(0.5f));
    EXPECT_EQ(leaf.viewMatrix(), QMatrix4x4());
    EXPECT_EQ(leaf.mvpMatrix(), scaling(0.5f) * leaf.worldMatrix());
    // A point (0, 0) of the leaf: up by 1, doubled, right by 1, halved.
    EXPECT_EQ(leaf.mvpMatrix().map(QVector3D(0, 0, 0)), QVector3D(0.5f, 1.0f, 0));
}

TEST(RenderTree, ANodeWhoseParentDiedIsARoot)
{
    auto root = std::make_unique<SimpleTransformNode>();
    root->setProjectionMatrix(scaling(0.5f));
    root->setLocalMatrix(translation(5, 5));
    TestNode node;
    node.local = translation(1, 2);
    node.setParentNode(root.get());
    root.reset();
    EXPECT_EQ(node.parentNode(), nullptr);
    EXPECT_EQ(node.projectionMatrix(), QMatrix4x4());
    EXPECT_EQ(node.viewMatrix(), QMatrix4x4());
    EXPECT_EQ(node.worldMatrix(), translation(1, 2));
}

TEST(RenderTree, ALocalChangeIsAnnouncedOnceOnTheNodeAndEachDescendant)
{
    TestNode root;
    TestNode child;
    child.setParentNode(&root);
    TestNode grandchild;
    grandchild.setParentNode(&child);
    TestNode sibling;
    sibling.setParentNode(&root);

    QSignalSpy rootLocal(&root, &TransformNode::localMatrixChanged);
    QSignalSpy rootWorld(&root, &TransformNode::worldMatrixChanged);
    QSignalSpy childWorld(&child, &TransformNode::worldMatrixChanged);
    QSignalSpy childLocal(&child, &TransformNode::localMatrixChanged);
    QSignalSpy grandchildWorld(&grandchild, &TransformNode::worldMatrixChanged);
    QSignalSpy siblingWorld(&sibling, &TransformNode::worldMatrixChanged);
    root.setLocal(translation(1, 1));
    EXPECT_EQ(rootLocal.count(), 1);
    EXPECT_EQ(rootWorld.count(), 1);
    EXPECT_EQ(childWorld.count(), 1);
    EXPECT_EQ(childLocal.count(), 0);
    EXPECT_EQ(grandchildWorld.count(), 1);
    EXPECT_EQ(siblingWorld.count(), 1);

    // A change below reaches only that branch.
    child.setLocal(translation(2, 2));
    EXPECT_EQ(rootWorld.count(), 1);
    EXPECT_EQ(childWorld.count(), 2);
    EXPECT_EQ(grandchildWorld.count(), 2);
    EXPECT_EQ(siblingWorld.count(), 1);
}

TEST(RenderTree, ReparentingMovesTheForwarding)
{
    TestNode oldParent;
    TestNode newParent;
    TestNode node;
    node.setParentNode(&oldParent);
    // Setting the same parent again leaves exactly one connection.
    node.setParentNode(&oldParent);
    QSignalSpy world(&node, &TransformNode::worldMatrixChanged);
    oldParent.setLocal(translation(1, 0));
    EXPECT_EQ(world.count(), 1);

    node.setParentNode(&newParent);
    oldParent.setLocal(translation(2, 0));
    EXPECT_EQ(world.count(), 1);
    newParent.setLocal(translation(3, 0));
    EXPECT_EQ(world.count(), 2);
    EXPECT_EQ(node.worldMatrix(), translation(3, 0));

    node.setParentNode(nullptr);
    newParent.setLocal(translation(4, 0));
    EXPECT_EQ(world.count(), 2);
    EXPECT_EQ(node.worldMatrix(), QMatrix4x4());
}

TEST(RenderTree, ASimpleNodeStoresItsMatricesSilently)
{
    SimpleTransformNode node;
    QSignalSpy local(&node, &TransformNode::localMatrixChanged);
    QSignalSpy world(&node, &TransformNode::worldMatrixChanged);
    node.setProjectionMatrix(scaling(2));
    node.setLocalMatrix(translation(1, 1));
    EXPECT_EQ(local.count(), 0);
    EXPECT_EQ(world.count(), 0);
    EXPECT_EQ(node.projectionMatrix(), scaling(2));
    EXPECT_EQ(node.viewMatrix(), QMatrix4x4());
    EXPECT_EQ(node.mvpMatrix(), scaling(2) * translation(1, 1));
}

} // namespace
