#pragma once
#include <QColor>
#include <QJSValue>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector2D>

#include "framework/model/Model.h"
#include "framework/scene/SceneObject.h"
#include "script/ScriptDrawable.h"
#include "script/ScriptExpression.h"
#include "script/ScriptMotion.h"
#include "script/ScriptParameter.h"
#include "script/ScriptPart.h"
#include "script/ScriptPhysics.h"
#include "script/ScriptVizaParameterValues.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// A loaded model as its scripts see it: its identity and files, one wrapper per parameter, part,
// drawable, motion and expression (made once, with the model as it was then), its physics, its
// colours, transform and interlayer settings, and the frame's tracking values. Disabled (a model
// of another room participant), it hands out none of the model's members, files or settings and
// gives the frame no parameter values; its id, name, transform and moves still work.
class ScriptModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString iconPath READ iconPath CONSTANT)
    Q_PROPERTY(QList<QObject*> items READ items)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptParameter*> parameters READ parameters CONSTANT)
    Q_PROPERTY(QStringList parameterIds READ parameterIds CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptPart*> parts READ parts CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptPart*> rootParts READ rootParts CONSTANT)
    Q_PROPERTY(QStringList partIds READ partIds CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptDrawable*> drawables READ drawables CONSTANT)
    Q_PROPERTY(QStringList drawableIds READ drawableIds CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptMotion*> motions READ motions CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptExpression*> expressions READ expressions CONSTANT)
    Q_PROPERTY(QObject* physics READ physics CONSTANT)
    Q_PROPERTY(QString vizaJson READ vizaJson CONSTANT)
    Q_PROPERTY(QString vizaJsonPath READ vizaJsonPath CONSTANT)
    Q_PROPERTY(QString modelJsonPath READ modelJsonPath CONSTANT)
    Q_PROPERTY(QString mocPath READ mocPath CONSTANT)
    Q_PROPERTY(QStringList texturePaths READ texturePaths CONSTANT)
    Q_PROPERTY(QString physicsJsonPath READ physicsJsonPath CONSTANT)
    Q_PROPERTY(QString poseJsonPath READ poseJsonPath CONSTANT)
    Q_PROPERTY(QString cdiJsonPath READ cdiJsonPath CONSTANT)
    Q_PROPERTY(QString vizaJsonFilename READ vizaJsonFilename CONSTANT)
    Q_PROPERTY(QString modelJsonFilename READ modelJsonFilename CONSTANT)
    Q_PROPERTY(QString mocFilename READ mocFilename CONSTANT)
    Q_PROPERTY(QStringList textureFilenames READ textureFilenames CONSTANT)
    Q_PROPERTY(QString physicsJsonFilename READ physicsJsonFilename CONSTANT)
    Q_PROPERTY(QString poseJsonFilename READ poseJsonFilename CONSTANT)
    Q_PROPERTY(QString cdiJsonFilename READ cdiJsonFilename CONSTANT)
    Q_PROPERTY(QString homeDir READ homeDir CONSTANT)
    Q_PROPERTY(QStringList motionPaths READ motionPaths CONSTANT)
    Q_PROPERTY(QStringList motionFilenames READ motionFilenames CONSTANT)
    Q_PROPERTY(QStringList expressionPaths READ expressionPaths CONSTANT)
    Q_PROPERTY(QStringList expressionFilenames READ expressionFilenames CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QColor multiplyColor READ multiplyColor WRITE setMultiplyColor NOTIFY multiplyColorEdited)
    Q_PROPERTY(QColor screenColor READ screenColor WRITE setScreenColor NOTIFY screenColorEdited)
    Q_PROPERTY(QMatrix4x4 matrix READ matrix CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Framework::ScriptVizaParameterValues* vizaParameters READ vizaParameters NOTIFY
                   vizaParametersChanged)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptDrawable*> userDataDrawables READ userDataDrawables CONSTANT)
    Q_PROPERTY(QString interlayerTargetModel READ interlayerTargetModel WRITE setInterlayerTargetModel NOTIFY
                   interlayerTargetModelChanged)
    Q_PROPERTY(int interlayerOrder READ interlayerOrder WRITE setInterlayerOrder NOTIFY interlayerOrderChanged)

public:
    // Without a parent the wrapper becomes the model's child.
    explicit ScriptModel(Model* model, QObject* parent = nullptr);
    ~ScriptModel() override;

    // Null once the model is gone.
    Model* model() const { return m_model; }
    // The wrapped model's scene-object id; throws "Model is null" once it is gone.
    SceneId sceneId() const;
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }

    // The frame step's share: every parameter's finite script value by id (none while disabled),
    // and afterwards the clearing of those that reset themselves.
    SourceParameters scriptValues() const;
    void clearAutoResetValues();

    QString id() const;
    QString iconPath() const;
    QList<QObject*> items() const;
    QList<ScriptParameter*> parameters() const;
    QStringList parameterIds() const;
    QList<ScriptPart*> parts() const;
    QList<ScriptPart*> rootParts() const;
    QStringList partIds() const;
    QList<ScriptDrawable*> drawables() const;
    QStringList drawableIds() const;
    QList<ScriptMotion*> motions() const;
    QList<ScriptExpression*> expressions() const;
    QObject* physics() const { return m_physics; }
    QString vizaJson() const;
    QString vizaJsonPath() const;
    QString modelJsonPath() const;
    QString mocPath() const;
    QStringList texturePaths() const;
    QString physicsJsonPath() const;
    QString poseJsonPath() const;
    QString cdiJsonPath() const;
    QString vizaJsonFilename() const;
    QString modelJsonFilename() const;
    QString mocFilename() const;
    QStringList textureFilenames() const;
    QString physicsJsonFilename() const;
    QString poseJsonFilename() const;
    QString cdiJsonFilename() const;
    QString homeDir() const;
    QStringList motionPaths() const;
    QStringList motionFilenames() const;
    QStringList expressionPaths() const;
    QStringList expressionFilenames() const;
    QString name() const;
    // The first drawable's override; invalid when it has none.
    QColor multiplyColor() const;
    QColor screenColor() const;
    // On every drawable; an invalid colour switches the overrides off.
    void setMultiplyColor(const QColor& color);
    void setScreenColor(const QColor& color);
    QMatrix4x4 matrix() const;
    ScriptVizaParameterValues* vizaParameters() const { return m_values; }
    QList<ScriptDrawable*> userDataDrawables() const;
    QString interlayerTargetModel() const;
    // A text that names no model stores the invalid id.
    void setInterlayerTargetModel(const QString& id);
    int interlayerOrder() const;
    void setInterlayerOrder(int order);

    // By id first, then by display name.
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptParameter* parameter(const QString& idOrName) const;
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptPart* part(const QString& idOrName) const;
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptDrawable* drawable(const QString& id) const;
    // By the file's full path first, then by name.
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptMotion* motion(const QString& pathOrName) const;
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptExpression* expression(const QString& pathOrName) const;
    Q_INVOKABLE void stopAllMotions();
    Q_INVOKABLE void stopAllExpressions();
    // At once, in the model's local coordinates; the angle in degrees.
    Q_INVOKABLE void translate(float x, float y);
    Q_INVOKABLE void zoom(float value, QVector2D center);
    Q_INVOKABLE void rotate(float value, QVector2D center);
    // A timed move through the script delegate; false without one.
    Q_INVOKABLE bool move(QJSValue json);
    Q_INVOKABLE void stopMotion();

signals:
    void multiplyColorEdited();
    void screenColorEdited();
    void vizaParametersChanged();
    void interlayerTargetModelChanged();
    void interlayerOrderChanged();

protected:
    bool event(QEvent* event) override;

private:
    // The model, or "Model is null" thrown.
    Model* guarded() const;
    // A text of the model, empty while disabled or once it is gone.
    QString restrictedText(QString (*read)(const Model&)) const;
    QStringList restrictedList(QStringList (*read)(const Model&)) const;

    QPointer<Model> m_model;
    QList<ScriptParameter*> m_parameters;
    QList<ScriptPart*> m_parts;
    QList<ScriptDrawable*> m_drawables;
    QPointer<ScriptPhysics> m_physics;
    bool m_disabled = false;
    QPointer<ScriptVizaParameterValues> m_values;
};

} // namespace Vexalo::Orvena::Framework
