#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "framework/scene/Scene.h"
#include "script/ScriptDelegateInterface.h"

namespace Vexalo::Orvena::Framework {

class ScriptEffectLayer;

// One of a scene's three effects as scripts see it: its colour correction and its shader layers.
// It holds nothing of the effect itself: every read and write goes through the delegate with the
// scene's number and the effect's target. A write announces its property afterwards, whatever
// the live side made of it.
class AbstractScriptEffect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float saturation READ saturation WRITE setSaturation NOTIFY saturationChanged)
    Q_PROPERTY(float brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(float contrast READ contrast WRITE setContrast NOTIFY contrastChanged)
    Q_PROPERTY(QColor blendColor READ blendColor WRITE setBlendColor NOTIFY blendColorChanged)
    Q_PROPERTY(QString blendMode READ blendMode WRITE setBlendMode NOTIFY blendModeChanged)
    Q_PROPERTY(QStringList availableShaderIds READ availableShaderIds NOTIFY availableShaderIdsChanged)
    Q_PROPERTY(QStringList shaderIds READ shaderIds NOTIFY shaderIdsChanged)
    Q_PROPERTY(bool colorCollectionEnabled READ colorCollectionEnabled WRITE setColorCollectionEnabled NOTIFY
                   colorCollectionEnabledChanged)
    Q_PROPERTY(bool shaderEffectEnabled READ shaderEffectEnabled WRITE setShaderEffectEnabled NOTIFY
                   shaderEffectEnabledChanged)

public:
    ~AbstractScriptEffect() override;

    ScriptEffectTarget target() const { return m_target; }
    // The wrapped scene's number, or "Parent Scene is null!!" thrown.
    SceneId sceneNumber() const;

    float saturation() const;
    void setSaturation(float value);
    float brightness() const;
    void setBrightness(float value);
    float contrast() const;
    void setContrast(float value);
    QColor blendColor() const;
    void setBlendColor(const QColor& color);
    QString blendMode() const;
    void setBlendMode(const QString& mode);
    QStringList availableShaderIds() const;
    QStringList shaderIds() const;
    bool colorCollectionEnabled() const;
    void setColorCollectionEnabled(bool on);
    bool shaderEffectEnabled() const;
    void setShaderEffectEnabled(bool on);

    // A new shader layer at the end; its handle, or null when none was added.
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptEffectLayer* add(const QString& shaderId);
    Q_INVOKABLE bool remove(int layerIndex);
    // The handle of a layer position, made on first use; one per position and effect.
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptEffectLayer* layer(int layerIndex);
    // The handle of the first layer of that shader; null when none has it.
    Q_INVOKABLE Vexalo::Orvena::Framework::ScriptEffectLayer* layer(const QString& shaderId);

signals:
    void saturationChanged();
    void brightnessChanged();
    void contrastChanged();
    void blendColorChanged();
    void blendModeChanged();
    void availableShaderIdsChanged();
    void shaderIdsChanged();
    void colorCollectionEnabledChanged();
    void shaderEffectEnabledChanged();
    void effectLayersChanged();

protected:
    AbstractScriptEffect(Scene* scene, ScriptEffectTarget target, QObject* parent);
    bool event(QEvent* event) override;

    // A change through the delegate, then the signal; nothing (and no signal) without a
    // delegate or when the live side fails.
    template <class Change, class Announce>
    void change(Change change, Announce announce);

private:
    QPointer<Scene> m_scene;
    const ScriptEffectTarget m_target;
};

// The effect over the background of a scene.
class ScriptBackgroundEffect : public AbstractScriptEffect
{
    Q_OBJECT
public:
    ScriptBackgroundEffect(Scene* scene, QObject* parent);
    ~ScriptBackgroundEffect() override;
};

// The effect over the models of a scene, with its blending over the background.
class ScriptModelEffect : public AbstractScriptEffect
{
    Q_OBJECT
    Q_PROPERTY(bool backgroundBlend READ backgroundBlend WRITE setBackgroundBlend NOTIFY backgroundBlendChanged)
    Q_PROPERTY(float backgroundBlendOpacity READ backgroundBlendOpacity WRITE setBackgroundBlendOpacity NOTIFY
                   backgroundBlendOpacityChanged)

public:
    ScriptModelEffect(Scene* scene, QObject* parent);
    ~ScriptModelEffect() override;

    bool backgroundBlend() const;
    void setBackgroundBlend(bool on);
    // 1 without a delegate.
    float backgroundBlendOpacity() const;
    void setBackgroundBlendOpacity(float opacity);

signals:
    void backgroundBlendChanged();
    void backgroundBlendOpacityChanged();
};

// The effect over a whole scene, which holds the model and background effects.
class ScriptSceneEffect : public AbstractScriptEffect
{
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model CONSTANT)
    Q_PROPERTY(QObject* background READ background CONSTANT)

public:
    ScriptSceneEffect(Scene* scene, QObject* parent);
    ~ScriptSceneEffect() override;

    QObject* model() const;
    QObject* background() const;

private:
    QPointer<ScriptBackgroundEffect> m_background;
    QPointer<ScriptModelEffect> m_model;
};

} // namespace Vexalo::Orvena::Framework
