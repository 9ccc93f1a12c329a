// The body values of one mocopi frame: head and body, then the left and right arm, then the
// left and right leg, each value stored as soon as it is computed so later ones can read it.
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/transform/Transform3D.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/mocopi/BodyMath.h"
#include "tracking/mobile/mocopi/Bone.h"
#include "tracking/mobile/mocopi/Device.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Framework::SourceParameters;
using Framework::Transform3D;
using Mocopi::angleBetween;
using Mocopi::signedPlaneAngle;
using Mocopi::twist;
using Mocopi::wrapDegrees;

constexpr float k = 57.29578f;
constexpr float r = 0.017453292f;
const QVector3D Z(0.0f, 0.0f, 1.0f);
const QVector3D Down(0.0f, -1.0f, 0.0f);

// The names of one side's arm or leg values, in the order they are computed.
struct ArmNames
{
    QString upperY, upperZ, upperZRelative, elbowX, elbowY, elbowZ, elbowAngle, lowerX, lowerY, lowerZ,
        lowerZRelative, handFound, handX, handY, handZ, handAngleX, handAngleY, handAngleZ;
};

struct LegNames
{
    QString upperY, upperZ, kneeX, kneeY, kneeZ, kneeAngle, lowerX, lowerY, lowerZ, lowerZRelative, footX, footY,
        footZ;
};

ArmNames armNames(const QString& side)
{
    const auto n = [&side](const char* pattern) { return QString::fromLatin1(pattern).arg(side); };
    return {n("UpperArm%1AngleY"),     n("UpperArm%1AngleZ"),         n("UpperArm%1AngleZRelative"),
            n("Elbow%1PositionX"),     n("Elbow%1PositionY"),         n("Elbow%1PositionZ"),
            n("Elbow%1Angle"),         n("LowerArm%1AngleX"),         n("LowerArm%1AngleY"),
            n("LowerArm%1AngleZ"),     n("LowerArm%1AngleZRelative"), n("Hand%1Found"),
            n("Hand%1PositionX"),      n("Hand%1PositionY"),          n("Hand%1PositionZ"),
            n("Hand%1AngleX"),         n("Hand%1AngleY"),             n("Hand%1AngleZ")};
}

LegNames legNames(const QString& side)
{
    const auto n = [&side](const char* pattern) { return QString::fromLatin1(pattern).arg(side); };
    return {n("UpperLeg%1AngleY"), n("UpperLeg%1AngleZ"), n("Knee%1PositionX"),          n("Knee%1PositionY"),
            n("Knee%1PositionZ"),  n("Knee%1Angle"),      n("LowerLeg%1AngleX"),         n("LowerLeg%1AngleY"),
            n("LowerLeg%1AngleZ"), n("LowerLeg%1AngleZRelative"), n("Foot%1PositionX"), n("Foot%1PositionY"),
            n("Foot%1PositionZ")};
}

struct Names
{
    QString positionX = QStringLiteral("PositionX"), positionY = QStringLiteral("PositionY"),
            positionZ = QStringLiteral("PositionZ"), bodyX = QStringLiteral("BodyPositionX"),
            bodyY = QStringLiteral("BodyPositionY"), bodyZ = QStringLiteral("BodyPositionZ"),
            hipSway = QStringLiteral("HipSway"), torsoX = QStringLiteral("TorsoAngleX"),
            torsoY = QStringLiteral("TorsoAngleY"), torsoZ = QStringLiteral("TorsoAngleZ"),
            yaw = QStringLiteral("Yaw"), pitch = QStringLiteral("Pitch"), roll = QStringLiteral("Roll"),
            rollRelative = QStringLiteral("RollRelative");
    ArmNames leftArm = armNames(QStringLiteral("Left"));
    ArmNames rightArm = armNames(QStringLiteral("Right"));
    LegNames leftLeg = legNames(QStringLiteral("Left"));
    LegNames rightLeg = legNames(QStringLiteral("Right"));
};

const Names& names()
{
    static const Names n;
    return n;
}

// The value set being built; S reads what is stored (0 for a value that was left out).
struct Values
{
    SourceParameters set;

    // Finite transforms can still multiply into an overflow along a long bone chain; an
    // infinite value is left out like a NaN one rather than handed to the models.
    void put(const QString& name, float value)
    {
        if (std::isfinite(value))
            set.insert(name, value);
    }
    float S(const QString& name) const { return set.value(name); }
};

// One frame's bones. Each global matrix is computed once per frame, from its parent's.
class Frame
{
public:
    explicit Frame(const QList<Mocopi::Bone*>& bones)
        : m_bones(bones)
    {
    }

    void setBodyInverse(const QMatrix4x4& d) { m_bodyInverse = d; }

    const QMatrix4x4& G(int i, int depth = 0)
    {
        if (!m_known[i]) {
            const Mocopi::Bone* bone = m_bones[i];
            const Mocopi::Bone* parent = bone->parentBone();
            const int p = parent ? parent->id() : -1;
            if (!parent)
                m_globals[i] = bone->matrix();
            else if (depth < Mocopi::Bone::MaxDepth && p >= 0 && p < m_bones.size() && m_bones[p] == parent)
                m_globals[i] = G(p, depth + 1) * bone->matrix();
            else
                m_globals[i] = bone->globalMatrix();
            m_known[i] = true;
        }
        return m_globals[i];
    }
    QMatrix4x4 O(int i) { return m_bones[i]->globalDefaultMatrix().inverted() * G(i); }
    // The bone in the body frame: Euler angles (radians) as `rotation`, position as `translation`.
    Transform3D T(int i)
    {
        Transform3D t;
        t.setFromMatrix(m_bodyInverse * G(i));
        return t;
    }
    // The translation of T(i) alone: the bone's position in the body frame.
    QVector3D p(int i)
    {
        const QMatrix4x4& g = G(i);
        return m_bodyInverse.map(QVector3D(g(0, 3), g(1, 3), g(2, 3)));
    }

private:
    const QList<Mocopi::Bone*>& m_bones;
    QMatrix4x4 m_bodyInverse;
    std::array<QMatrix4x4, Mocopi::Device::BoneCount> m_globals;
    std::array<bool, Mocopi::Device::BoneCount> m_known{};
};

void armValues(Frame& frame, Values& out, const ArmNames& n, int a, int b, int c, bool left)
{
    const QVector3D pa = frame.p(a);
    const QVector3D pb = frame.p(b);
    const Transform3D hand = frame.T(c);
    const QVector3D pc = hand.translation;
    const QVector3D u = pb - pa;
    const QVector3D v = pc - pb;
    const QVector3D w = pc - pa;
    const float length = u.length() + v.length();
    const QVector3D wn = w / length;
    // The direction of the hand bone's -y axis.
    const QVector3D h = hand.toMatrix().map(Down) - pc;
    const QVector3D un = u.normalized();
    const QVector3D vn = v.normalized();
    const float side = left ? -1.0f : 1.0f;
    const QVector3D toward(side, 0.0f, 0.0f);
    const Names& all = names();

    out.put(n.upperY, 90.0f - angleBetween(Z, un) * k);
    out.put(n.upperZ, signedPlaneAngle(Down, un, toward) * k);
    out.put(n.upperZRelative, left ? out.S(all.torsoZ) + out.S(n.upperZ) : out.S(n.upperZ) - out.S(all.torsoZ));
    out.put(n.elbowX, left ? -un.x() : un.x());
    out.put(n.elbowY, un.y());
    out.put(n.elbowZ, un.z());
    out.put(n.elbowAngle, angleBetween(un, vn) * k);
    const float turn = twist(vn, h) * k;
    out.put(n.lowerX, left ? turn : -turn);
    out.put(n.lowerY, 90.0f - angleBetween(Z, vn) * k);
    out.put(n.lowerZ, signedPlaneAngle(Down, vn, toward) * k);
    out.put(n.lowerZRelative, out.S(n.lowerZ) - out.S(n.upperZ));
    out.put(n.handFound, wn.y() + 1.0f + std::max(left ? wn.x() : -wn.x(), 0.0f));
    out.put(n.handX, left ? ((0.5f - wn.x()) / 1.5f) * 2.0f - 1.0f : ((wn.x() + 0.5f) / 1.5f) * 2.0f - 1.0f);
    out.put(n.handY, wn.y());
    out.put(n.handZ, wn.z());
    out.put(n.handAngleX, out.S(n.lowerX));
    out.put(n.handAngleY, out.S(n.lowerY));
    out.put(n.handAngleZ, wrapDegrees(180.0f - out.S(n.lowerZ)));
}

void legValues(Frame& frame, Values& out, const LegNames& n, int a, int b, int c, int d, bool left)
{
    const QVector3D pa = frame.p(a);
    const QVector3D pb = frame.p(b);
    const QVector3D pc = frame.p(c);
    const QVector3D pd = frame.p(d);
    const QVector3D u = pb - pa;
    const QVector3D v = pc - pb;
    const QVector3D w = pc - pa;
    const QVector3D f = pd - pc;
    const float length = u.length() + v.length();
    const QVector3D wn = w / length;
    const QVector3D un = u.normalized();
    const QVector3D vn = v.normalized();
    const float side = left ? -1.0f : 1.0f;
    const QVector3D outward(side, 0.0f, 0.0f);

    out.put(n.upperY, 90.0f - angleBetween(Z, un) * k);
    out.put(n.upperZ, 90.0f - angleBetween(outward, un) * k);
    out.put(n.kneeX, left ? -un.x() : un.x());
    out.put(n.kneeY, un.y());
    out.put(n.kneeZ, un.z());
    out.put(n.kneeAngle, angleBetween(un, vn) * k);
    const float turn = twist(vn, f) * k;
    out.put(n.lowerX, left ? turn : -turn);
    out.put(n.lowerY, 90.0f - angleBetween(Z, vn) * k);
    out.put(n.lowerZ, 90.0f - angleBetween(outward, vn) * k);
    const float beta = out.S(n.upperZ) * r;
    out.put(n.lowerZRelative, 90.0f - angleBetween(QVector3D(side * std::cos(beta), std::sin(beta), 0.0f), vn) * k);
    out.put(n.footX, left ? -wn.x() : wn.x());
    out.put(n.footY, wn.y());
    out.put(n.footZ, wn.z());
}

} // namespace

SourceParameters MocopiManager::computeParameters(const QList<Mocopi::Bone*>& bones)
{
    if (bones.size() != Mocopi::Device::BoneCount)
        return {};
    const Names& n = names();
    Values out;
    out.set.reserve(76);

    // The body frame keeps the hips' position and their turn about y out of every bone.
    Transform3D hips;
    Frame frame(bones);
    hips.setFromMatrix(frame.G(0));
    Transform3D body;
    body.scale = hips.scale;
    body.rotation = QVector3D(0.0f, hips.rotation.y(), 0.0f);
    body.translation = hips.translation;
    frame.setBodyInverse(body.toMatrix().inverted());

    const QMatrix4x4 head = frame.O(10);
    const QMatrix4x4 root = frame.O(0);
    out.put(n.positionX, -head(0, 3));
    out.put(n.positionY, head(1, 3));
    out.put(n.positionZ, head(2, 3));
    out.put(n.bodyX, -root(0, 3));
    const float right = frame.O(19)(1, 3);
    const float left = frame.O(23)(1, 3);
    out.put(n.bodyY, 4.0f * (right <= left ? right : left));
    out.put(n.bodyZ, root(2, 3));
    out.put(n.hipSway, -(hips.rotation.z() * k) / 3.0f);
    const QVector3D chest = frame.T(7).rotation;
    out.put(n.torsoX, -chest.y() * k);
    out.put(n.torsoY, -chest.x() * k);
    out.put(n.torsoZ, chest.z() * k);
    const QVector3D face = frame.T(10).rotation;
    out.put(n.yaw, -face.y() * k);
    out.put(n.pitch, -face.x() * k);
    out.put(n.roll, face.z() * k);
    out.put(n.rollRelative, face.z() * k - chest.z() * k);

    armValues(frame, out, n.leftArm, 16, 17, 18, true);
    armValues(frame, out, n.rightArm, 12, 13, 14, false);
    legValues(frame, out, n.leftLeg, 23, 24, 25, 26, true);
    legValues(frame, out, n.rightLeg, 19, 20, 21, 22, false);
    return out.set;
}

} // namespace Vexalo::Orvena::Viza
