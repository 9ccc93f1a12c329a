#pragma once
#include <memory>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Vexalo::Orvena::Viza::Qml {

// One named parameter of an effect layer: what it was made with, and what it holds now.
struct EffectParameterEntry
{
    QString name;
    QJsonValue defaultValue;
    QJsonValue value;
};

// The stored state of one picture effect: a built-in shader id and named JSON parameters. A
// parameter whose default is an object carries a nested layer of its own (a glow's blur
// settings); its value is always that nested layer's export. The drawing side reads the
// parameters, follows parameterChanged and writes every user change back; it keeps no state.
class EffectLayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ shaderId NOTIFY idChanged)
    Q_PROPERTY(QString shaderId READ shaderId NOTIFY idChanged)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool subGroupEnabled READ subGroupEnabled WRITE setSubGroupEnabled NOTIFY subGroupEnabledChanged)

public:
    EffectLayer(const QString& shaderId, bool available, QObject* parent = nullptr);
    ~EffectLayer() override;

    // A process-wide running number (from 0), fixed for the layer's life.
    virtual qint64 serial() const;
    virtual QString shaderId() const;
    virtual bool available() const;
    virtual void setAvailable(bool on);
    virtual bool enabled() const;
    virtual void setEnabled(bool on);
    virtual bool subGroupEnabled() const;
    virtual void setSubGroupEnabled(bool on);

    // In the order the parameters were added.
    virtual QList<EffectParameterEntry> parameterInfos() const;
    virtual bool addParameterInfo(const QString& name, const QJsonValue& value, bool overwrite);
    virtual bool addParameterInfo(const EffectParameterEntry& entry, bool overwrite);
    virtual bool removeParameterInfo(const QString& name);
    Q_INVOKABLE virtual QStringList parameterNames() const;
    // JSON null, with a warning, for a name the layer does not have.
    Q_INVOKABLE virtual QJsonValue getParameter(const QString& name) const;
    // Stored as "#aarrggbb".
    Q_INVOKABLE virtual void setParameter(const QString& name, const QColor& value);
    // Every value of an effect passes here, from the user, a script, a plug-in or a preset file.
    // A number that is no finite number as the drawing takes it (a float) is refused with a
    // warning, and the parameter keeps its value: false, as for a name the layer does not have.
    Q_INVOKABLE virtual bool setParameter(const QString& name, const QJsonValue& value);
    Q_INVOKABLE virtual bool hasParameter(const QString& name) const;
    // The nested layer of an object parameter; null with a warning otherwise.
    Q_INVOKABLE virtual Vexalo::Orvena::Viza::Qml::EffectLayer* layer(const QString& name) const;
    // Every parameter back to its default, each announced, changed or not.
    virtual void resetParameters();
    Q_INVOKABLE virtual void resetCurrentEffect();
    // {"enabled", "id", "value": {name: value, ...}}, keys in order.
    virtual QJsonObject exportObj() const;
    // Takes the values of the layer's own parameters from the object; the switch stays.
    virtual void importObj(const QJsonObject& values);

    // The pixel at (x, y), both clamped into the picture.
    Q_INVOKABLE static QColor grab(const QImage& image, int x, int y);
    // A loadable URL for a stored image parameter: inside the effects folder, a local file that
    // exists, or a resource; empty otherwise.
    Q_INVOKABLE static QUrl resolvedUrl(const QString& path);
    // What an image parameter stores for a chosen picture: the local path of a file URL, only
    // the file name of a resource, anything else as it is.
    Q_INVOKABLE static QString securedFileName(const QString& name);

signals:
    void idChanged();
    void availableChanged();
    void enabledChanged();
    void parameterChanged(const QString& name, const QJsonValue& value);
    void subGroupEnabledChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The layer of "EditableParticle": each parameter is one particle system that the user adds
// and removes, named by its running number ("1", "2", ...) and held in a nested "Particles"
// layer.
class EditableParticleLayer : public EffectLayer
{
    Q_OBJECT
public:
    // Documents from outside keep no more particle systems than this.
    static constexpr int maxParticles = 64;

    explicit EditableParticleLayer(QObject* parent = nullptr);
    ~EditableParticleLayer() override;

    // A new system at its defaults; refused, with a warning, while the scene already builds
    // as many systems as its budget allows.
    Q_INVOKABLE void addParticle();
    Q_INVOKABLE void removeParticle(const QString& id);
    // The systems a document gave past the scene's bound of built systems: kept as they came
    // and written back after the built ones, but never built.
    qsizetype keptParticleCount() const;
    // The particles stay; each keeps its picture and takes every other default back.
    void resetParameters() override;
    // "value": {"Particles": [one object per particle, by number]}.
    QJsonObject exportObj() const override;
    // Replaces every particle by those of the "Particles" array, numbered afresh. Each is
    // announced (particleAdded) once its values are in; while a document is applied, not before
    // announceParticles(), once the document's particles have been fitted to the scene's budget:
    // a system the stage builds holds what its first values ask for as long as it lives.
    void importObj(const QJsonObject& values) override;
    // Announces the systems an import made while a document was applied.
    void announceParticles();

    // The default object of one particle system: {"id": "Particles", "value": {...}}.
    static QJsonObject defaultParticleParameter();

signals:
    void particleAdded(const QString& id);
    void particleRemoved(const QString& id);

private:
    // Adds a system at its defaults, announced at once or left to announceParticles().
    EffectLayer* addSystem(bool announce);

    int particleCounter = 0;
    QJsonArray keptParticles;
    QStringList unannounced;
};

} // namespace Vexalo::Orvena::Viza::Qml
