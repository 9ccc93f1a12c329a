#include "tracking/mobile/mocopi/Bone.h"

#include <QDebug>

namespace Vexalo::Orvena::Mocopi {

Bone::Bone(int id, QObject* parent)
    : QObject(parent)
    , m_id(id)
{
}

Bone::~Bone() = default;

void Bone::setParentBone(Bone* bone)
{
    if (m_parentBone.data() == bone)
        return;
    int steps = 0;
    for (const Bone* b = bone; b && steps < MaxDepth; b = b->parentBone(), ++steps) {
        if (b == this) {
            qDebug() << "Parent bone would form a cycle:" << m_id << "under" << bone->id();
            return;
        }
    }
    m_parentBone = bone;
    emit parentBoneChanged(bone);
}

void Bone::setDefaultMatrix(const QMatrix4x4& matrix)
{
    if (m_defaultMatrix == matrix)
        return;
    m_defaultMatrix = matrix;
    emit defaultMatrixChanged(matrix);
}

void Bone::setMatrix(const QMatrix4x4& matrix)
{
    if (m_matrix == matrix)
        return;
    m_matrix = matrix;
    emit matrixChanged(matrix);
}

// The chains are multiplied from the bone upwards (parent × child), stopping after the longest
// chain a skeleton can hold so that no parent data can make the walk endless.
QMatrix4x4 Bone::globalDefaultMatrix() const
{
    QMatrix4x4 m = m_defaultMatrix;
    int steps = 1;
    for (const Bone* b = parentBone(); b && steps < MaxDepth; b = b->parentBone(), ++steps)
        m = b->m_defaultMatrix * m;
    return m;
}

QMatrix4x4 Bone::globalMatrix() const
{
    QMatrix4x4 m = m_matrix;
    int steps = 1;
    for (const Bone* b = parentBone(); b && steps < MaxDepth; b = b->parentBone(), ++steps)
        m = b->m_matrix * m;
    return m;
}

} // namespace Vexalo::Orvena::Mocopi
