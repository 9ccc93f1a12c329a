#pragma once
#include <memory>

#include <QObject>
#include <QString>
#include <QVariantList>

namespace Vexalo::Orvena::Viza {
class VexaloControlParameter;
}

namespace Vexalo::Orvena::Viza::Qml {

// One parameter row of the expression editor: whether the parameter takes part in the
// expression, how its value is combined with the parameter's own (0 add, 1 multiply,
// 2 overwrite) and with which value. While the row takes part, every interface refresh of the
// model writes the combined value as the parameter's value before physics, so the user sees the
// expression live (see refresh).
class EditorItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(float paramValue READ paramValue NOTIFY paramValueChanged)
    Q_PROPERTY(float expressionValue READ expressionValue WRITE setExpressionValue NOTIFY expressionValueChanged)
    Q_PROPERTY(float defaultValue READ defaultValue CONSTANT)
    Q_PROPERTY(float max READ max CONSTANT)
    Q_PROPERTY(float min READ min CONSTANT)
    Q_PROPERTY(int keyCount READ keyCount CONSTANT)
    Q_PROPERTY(QVariantList keyValues READ keyValues CONSTANT)
    Q_PROPERTY(bool isOutput READ isOutput WRITE setIsOutput NOTIFY isOutputChanged)
    Q_PROPERTY(int blendTypeIndex READ blendTypeIndex WRITE setBlendTypeIndex NOTIFY blendTypeIndexChanged)

public:
    enum BlendType
    {
        Add = 0,
        Multiply = 1,
        Overwrite = 2,
    };

    EditorItem(VexaloControlParameter* parameter, QObject* parent);
    ~EditorItem() override;

    // Reads give empty, 0 or an empty list once the parameter is gone.
    QString name() const;
    float paramValue() const;
    float defaultValue() const;
    float max() const;
    float min() const;
    int keyCount() const;
    QVariantList keyValues() const;
    // The control id; empty once the parameter is gone.
    QString parameterId() const;
    VexaloControlParameter* parameter() const;

    float expressionValue() const;
    // Every write emits, also an unchanged one, so the panel's fields always show the stored
    // value after an edit.
    void setExpressionValue(float value);
    bool isOutput() const;
    void setIsOutput(bool output);
    int blendTypeIndex() const;
    void setBlendTypeIndex(int index);
    // What the expression file stores for the row: the difference to the default value for
    // add, the value itself for multiply and overwrite.
    float fileValue() const;

    // Called by the editor at each interface refresh of the model: while the row is output,
    // the combined value becomes the parameter's value before physics, taken at the model's
    // next update; then the row tells of the parameter's current value when it changed.
    // Allocates nothing.
    void refresh();

signals:
    void paramValueChanged(float value);
    void expressionValueChanged(float value);
    void isOutputChanged(bool output);
    void blendTypeIndexChanged(int index);

private:
    void recomputeFileValue();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
