#pragma once
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Mocopi {

// One of a sender's 27 bones: its parent, its rest transform from the latest skeleton
// definition and its transform from the latest frame, both relative to the parent.
class Bone : public QObject
{
    Q_OBJECT
public:
    // The longest parent chain a skeleton of 27 bones can have.
    static constexpr int MaxDepth = 27;

    Bone(int id, QObject* parent = nullptr);
    ~Bone() override;

    int id() const { return m_id; }
    Bone* parentBone() const { return m_parentBone.data(); }
    const QMatrix4x4& defaultMatrix() const { return m_defaultMatrix; }
    const QMatrix4x4& matrix() const { return m_matrix; }

    // A parent that is this bone or one of its descendants would close a loop: it is refused
    // (debug line) and the bone keeps the parent it had.
    void setParentBone(Bone* bone);
    void setDefaultMatrix(const QMatrix4x4& matrix);
    void setMatrix(const QMatrix4x4& matrix);

    // Walk the parent chain on every call; nothing is cached.
    QMatrix4x4 globalDefaultMatrix() const;
    QMatrix4x4 globalMatrix() const;

signals:
    void parentBoneChanged(Vexalo::Orvena::Mocopi::Bone* bone);
    void defaultMatrixChanged(const QMatrix4x4& matrix);
    void matrixChanged(const QMatrix4x4& matrix);

private:
    const int m_id;
    QPointer<Bone> m_parentBone;
    QMatrix4x4 m_defaultMatrix;
    QMatrix4x4 m_matrix;
};

} // namespace Vexalo::Orvena::Mocopi
