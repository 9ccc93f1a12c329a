#pragma once
#include <QList>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza::Qml {

// One tracking value as the adjuster panel shows it: the live value, the neutral default and
// the two scales, with the scales turned into the raw input range (min, max) that the
// adjustment maps onto the attribute's own range. Range limits come from the attribute
// registry on every read.
class AdjusterItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT FINAL)
    Q_PROPERTY(QString id READ id CONSTANT FINAL)
    Q_PROPERTY(float value READ value NOTIFY valueChanged FINAL)
    Q_PROPERTY(float base READ base NOTIFY baseChanged FINAL)
    Q_PROPERTY(float defaultMin READ defaultMin CONSTANT FINAL)
    Q_PROPERTY(float defaultMax READ defaultMax CONSTANT FINAL)
    Q_PROPERTY(float min READ min WRITE setMin NOTIFY minChanged FINAL)
    Q_PROPERTY(float max READ max WRITE setMax NOTIFY maxChanged FINAL)
    Q_PROPERTY(bool minSettable READ minSettable NOTIFY minChanged FINAL)
    Q_PROPERTY(bool maxSettable READ maxSettable NOTIFY maxChanged FINAL)

public:
    // At most this many values are kept while sampling; the oldest goes first.
    static constexpr int MaxSamples = 900;

    AdjusterItem(int index, const QString& id, QObject* parent = nullptr);
    ~AdjusterItem() override;

    int index() const;
    QString id() const;
    float value() const;
    float base() const;
    float defaultMin() const;
    float defaultMax() const;
    float min() const;
    float max() const;
    void setMin(float x);
    void setMax(float x);
    bool minSettable() const;
    bool maxSettable() const;

    void setValue(float x);
    float defaultValue() const;
    void setDefaultValue(float x);
    float lowerScale() const;
    void setLowerScale(float x);
    float upperScale() const;
    void setUpperScale(float x);
    bool isSampling() const;
    void setSampling(bool on);
    const QList<float>& samples() const;
    void clearSamples();
    void applySamples();

    Q_INVOKABLE void reset();

    // Whether a neutral pose means anything for the attribute: eye openness, mouth, brows,
    // found flags, hand openness and fingers have none and keep a default of 0.
    static bool hasDefaultValue(const QString& id);

public slots:
    void sample(float x);

signals:
    void valueChanged(float value);
    void baseChanged(float value);
    void minChanged(float value);
    void maxChanged(float value);
    void defaultValueChanged(float value);
    void lowerScaleChanged(float value);
    void upperScaleChanged(float value);
    void samplingChanged(bool sampling);

private:
    bool settable(float limit) const;

    int m_index;
    QString m_id;
    float m_value = 0.0f;
    float m_defaultValue = 0.0f;
    float m_lowerScale = 1.0f;
    float m_upperScale = 1.0f;
    QList<float> m_samples;
    bool m_sampling = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
