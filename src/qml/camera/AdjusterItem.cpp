#include "qml/camera/AdjusterItem.h"

#include <algorithm>
#include <cmath>

#include <QSet>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

using Framework::SourceAttributes;

bool isFoundFlag(const QString& id)
{
    return id == u"HandLeftFound" || id == u"HandRightFound" || id == u"HandBothFound" || id == u"FaceFound";
}

// Bit-exact comparison in which NaN differs from everything, itself included.
bool differs(float a, float b)
{
    return !(a == b);
}

} // namespace

AdjusterItem::AdjusterItem(int index, const QString& id, QObject* parent)
    : QObject(parent)
    , m_index(index)
    , m_id(id)
{
    connect(this, &AdjusterItem::valueChanged, this, &AdjusterItem::sample);
}

AdjusterItem::~AdjusterItem() = default;

bool AdjusterItem::hasDefaultValue(const QString& id)
{
    static const QSet<QString> without{
        QStringLiteral("EyeOpenLeft"),          QStringLiteral("EyeOpenRight"),
        QStringLiteral("MouthOpen"),            QStringLiteral("MouthSpread"),
        QStringLiteral("BrowYLeft"),            QStringLiteral("BrowYRight"),
        QStringLiteral("EyeSmileLeft"),         QStringLiteral("EyeSmileRight"),
        QStringLiteral("EyeWide"),              QStringLiteral("MouthX"),
        QStringLiteral("FaceFound"),            QStringLiteral("HandLeftFound"),
        QStringLiteral("HandRightFound"),       QStringLiteral("HandBothFound"),
        QStringLiteral("HandLeftOpen"),         QStringLiteral("HandRightOpen"),
        QStringLiteral("HandLeftFingerThumb"),  QStringLiteral("HandLeftFingerIndex"),
        QStringLiteral("HandLeftFingerMiddle"), QStringLiteral("HandLeftFingerRing"),
        QStringLiteral("HandLeftFingerPinky"),  QStringLiteral("HandRightFingerThumb"),
        QStringLiteral("HandRightFingerIndex"), QStringLiteral("HandRightFingerMiddle"),
        QStringLiteral("HandRightFingerRing"),  QStringLiteral("HandRightFingerPinky"),
    };
    return !without.contains(id);
}

int AdjusterItem::index() const
{
    return m_index;
}

QString AdjusterItem::id() const
{
    return m_id;
}

float AdjusterItem::value() const
{
    return m_value;
}

float AdjusterItem::base() const
{
    return SourceAttributes::attribute(m_id).base;
}

float AdjusterItem::defaultMin() const
{
    return SourceAttributes::attribute(m_id).min;
}

float AdjusterItem::defaultMax() const
{
    return SourceAttributes::attribute(m_id).max;
}

float AdjusterItem::min() const
{
    const auto attribute = SourceAttributes::attribute(m_id);
    return (attribute.min - attribute.base) / m_lowerScale + attribute.base;
}

float AdjusterItem::max() const
{
    const auto attribute = SourceAttributes::attribute(m_id);
    return (attribute.max - attribute.base) / m_upperScale + attribute.base;
}

void AdjusterItem::setMin(float x)
{
    const auto attribute = SourceAttributes::attribute(m_id);
    if (!std::isfinite(x) || !(x < attribute.base))
        return;
    setLowerScale(std::clamp((attribute.base - attribute.min) / (attribute.base - x), 0.01f, 100.0f));
}

void AdjusterItem::setMax(float x)
{
    const auto attribute = SourceAttributes::attribute(m_id);
    if (!std::isfinite(x) || !(x > attribute.base))
        return;
    setUpperScale(std::clamp((attribute.base - attribute.max) / (attribute.base - x), 0.01f, 100.0f));
}

bool AdjusterItem::settable(float limit) const
{
    const auto attribute = SourceAttributes::attribute(m_id);
    return !attribute.repeat && !isFoundFlag(m_id) && limit != attribute.base;
}

bool AdjusterItem::minSettable() const
{
    return settable(min());
}

bool AdjusterItem::maxSettable() const
{
    return settable(max());
}

void AdjusterItem::setValue(float x)
{
    m_value = x;
    emit valueChanged(x);
}

float AdjusterItem::defaultValue() const
{
    return m_defaultValue;
}

void AdjusterItem::setDefaultValue(float x)
{
    if (!hasDefaultValue(m_id))
        x = 0.0f;
    // A default that is not a number would make every adjusted value unusable, here and in
    // the stored settings.
    if (!std::isfinite(x) || !differs(x, m_defaultValue))
        return;
    m_defaultValue = x;
    emit defaultValueChanged(x);
}

float AdjusterItem::lowerScale() const
{
    return m_lowerScale;
}

void AdjusterItem::setLowerScale(float x)
{
    if (!std::isfinite(x) || x == 0.0f || !differs(x, m_lowerScale))
        return;
    m_lowerScale = x;
    emit lowerScaleChanged(x);
    emit minChanged(min());
}

float AdjusterItem::upperScale() const
{
    return m_upperScale;
}

void AdjusterItem::setUpperScale(float x)
{
    if (!std::isfinite(x) || x == 0.0f || !differs(x, m_upperScale))
        return;
    m_upperScale = x;
    emit upperScaleChanged(x);
    emit maxChanged(max());
}

bool AdjusterItem::isSampling() const
{
    return m_sampling;
}

void AdjusterItem::setSampling(bool on)
{
    if (on == m_sampling)
        return;
    m_sampling = on;
    emit samplingChanged(on);
}

const QList<float>& AdjusterItem::samples() const
{
    return m_samples;
}

void AdjusterItem::clearSamples()
{
    m_samples.clear();
}

void AdjusterItem::sample(float x)
{
    if (!m_sampling || !std::isfinite(x))
        return;
    if (m_samples.size() >= MaxSamples)
        m_samples.removeFirst();
    m_samples.append(x);
}

void AdjusterItem::applySamples()
{
    if (m_samples.isEmpty())
        return;
    const auto [lo, hi] = std::minmax_element(m_samples.cbegin(), m_samples.cend());
    const float low = *lo;
    const float high = *hi;
    const float b = base();
    if (low < b && minSettable())
        setMin(low);
    if (high > b && maxSettable())
        setMax(high);
}

void AdjusterItem::reset()
{
    setLowerScale(1.0f);
    setUpperScale(1.0f);
}

} // namespace Vexalo::Orvena::Viza::Qml
