#include "qml/effect/EffectLayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QPointer>

#include "core/settings/DataFolders.h"
#include "qml/effect/ParticleBudget.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

std::atomic<qint64> nextSerial{0};

bool isInsideFolder(const QString& canonicalPath, const QString& canonicalFolder)
{
    return !canonicalPath.isEmpty() && !canonicalFolder.isEmpty() &&
           canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

struct EffectLayer::Impl
{
    qint64 serial = nextSerial++;
    QString shaderId;
    bool enabled = true;
    bool available = true;
    bool subGroupEnabled = false;
    // Kept in the order they were added, so reads and announcements come in a stable order.
    QList<EffectParameterEntry> parameters;
    QHash<QString, QPointer<EffectLayer>> nested;
    // The values a document gave a layer of an id this program does not know, written back as
    // they came so a newer version's preset loses nothing when it is saved here.
    QJsonObject foreignValues;
    // Set while this layer pushes values into a nested layer itself: the nested layer's
    // announcements then need no echo, since the value is stored once the push is done.
    int pushingNested = 0;

    EffectParameterEntry* find(const QString& name)
    {
        auto it = std::find_if(parameters.begin(), parameters.end(),
                               [&](const EffectParameterEntry& e) { return e.name == name; });
        return it == parameters.end() ? nullptr : &*it;
    }
    const EffectParameterEntry* find(const QString& name) const { return const_cast<Impl*>(this)->find(name); }
};

EffectLayer::EffectLayer(const QString& shaderId, bool available, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->shaderId = shaderId;
    d->available = available;
}

EffectLayer::~EffectLayer() = default;

qint64 EffectLayer::serial() const
{
    return d->serial;
}

QString EffectLayer::shaderId() const
{
    return d->shaderId;
}

bool EffectLayer::available() const
{
    return d->available;
}

void EffectLayer::setAvailable(bool on)
{
    if (d->available == on)
        return;
    d->available = on;
    emit availableChanged();
}

bool EffectLayer::enabled() const
{
    return d->enabled;
}

void EffectLayer::setEnabled(bool on)
{
    if (d->enabled == on)
        return;
    d->enabled = on;
    emit enabledChanged();
}

bool EffectLayer::subGroupEnabled() const
{
    return d->subGroupEnabled;
}

void EffectLayer::setSubGroupEnabled(bool on)
{
    if (d->subGroupEnabled == on)
        return;
    d->subGroupEnabled = on;
    emit subGroupEnabledChanged();
}

QList<EffectParameterEntry> EffectLayer::parameterInfos() const
{
    return d->parameters;
}

bool EffectLayer::addParameterInfo(const QString& name, const QJsonValue& value, bool overwrite)
{
    return addParameterInfo(EffectParameterEntry{name, value, value}, overwrite);
}

bool EffectLayer::addParameterInfo(const EffectParameterEntry& entry, bool overwrite)
{
    if (d->find(entry.name)) {
        if (!overwrite) {
            qWarning() << "EffectLayer::addParameterInfo: id" << entry.name << "is already defined.";
            return false;
        }
        qWarning() << "EffectLayer::addParameterInfo: id" << entry.name << "is already defined. Overwriting.";
    }

    EffectParameterEntry stored = entry;
    if (entry.defaultValue.isObject()) {
        const QJsonObject definition = entry.defaultValue.toObject();
        auto* nested = new EffectLayer(definition.value(QLatin1String("id")).toString(), true, this);
        if (EffectLayer* earlier = d->nested.value(entry.name)) {
            earlier->disconnect(this);
            earlier->deleteLater();
        }
        d->nested.insert(entry.name, nested);
        const QJsonObject values = definition.value(QLatin1String("value")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            nested->addParameterInfo(it.key(), it.value(), false);
        const QString name = entry.name;
        connect(nested, &EffectLayer::parameterChanged, this, [this, nested, name](const QString& changed) {
            if (d->pushingNested == 0 && nested->hasParameter(changed))
                setParameter(name, QJsonValue(nested->exportObj()));
        });
        const QJsonObject exported = nested->exportObj();
        stored = {entry.name, exported, exported};
    }

    if (EffectParameterEntry* existing = d->find(entry.name))
        *existing = stored;
    else
        d->parameters.append(stored);
    emit parameterChanged(stored.name, stored.value);
    return true;
}

bool EffectLayer::removeParameterInfo(const QString& name)
{
    const auto it = std::find_if(d->parameters.begin(), d->parameters.end(),
                                 [&](const EffectParameterEntry& e) { return e.name == name; });
    if (it == d->parameters.end()) {
        qWarning() << "EffectLayer::removeParameterInfo: id" << name << "is not defined.";
        return false;
    }
    d->parameters.erase(it);
    // Nothing reaches a removed parameter's nested layer any more; it goes with the turn.
    if (EffectLayer* nested = d->nested.take(name))
        nested->deleteLater();
    return true;
}

QStringList EffectLayer::parameterNames() const
{
    QStringList names;
    names.reserve(d->parameters.size());
    for (const EffectParameterEntry& entry : d->parameters)
        names.append(entry.name);
    return names;
}

QJsonValue EffectLayer::getParameter(const QString& name) const
{
    if (const EffectParameterEntry* entry = d->find(name))
        return entry->value;
    qWarning() << "EffectLayer::getParameter: id" << name << "is not defined.";
    return QJsonValue(QJsonValue::Null);
}

void EffectLayer::setParameter(const QString& name, const QColor& value)
{
    setParameter(name, QJsonValue(value.name(QColor::HexArgb)));
}

bool EffectLayer::setParameter(const QString& name, const QJsonValue& value)
{
    EffectParameterEntry* entry = d->find(name);
    if (!entry) {
        qWarning() << "EffectLayer::setParameter: id" << name << "is not defined.";
        return false;
    }
    if (value.isDouble() && !std::isfinite(float(value.toDouble()))) {
        qWarning() << "EffectLayer::setParameter: id" << name << "refuses a value that is no finite number.";
        return false;
    }
    if (value == entry->value)
        return true;
    if (EffectLayer* nested = d->nested.value(name)) {
        // The value of an object parameter is its nested layer's export, whatever came in.
        if (!value.isObject()) {
            qWarning() << "EffectLayer::setParameter: id" << name << "takes an object.";
            return false;
        }
        ++d->pushingNested;
        nested->importObj(value.toObject().value(QLatin1String("value")).toObject());
        --d->pushingNested;
        // The import may have announced the nested values back into this entry.
        entry = d->find(name);
        entry->value = nested->exportObj();
    } else {
        entry->value = value;
    }
    emit parameterChanged(name, value);
    return true;
}

bool EffectLayer::hasParameter(const QString& name) const
{
    return d->find(name) != nullptr;
}

EffectLayer* EffectLayer::layer(const QString& name) const
{
    if (EffectLayer* nested = d->nested.value(name))
        return nested;
    qWarning() << "EffectLayer::layer: id" << name << "is not defined.";
    return nullptr;
}

void EffectLayer::resetParameters()
{
    for (const QString& name : parameterNames()) {
        EffectParameterEntry* entry = d->find(name);
        if (!entry)
            continue;
        const QJsonValue defaultValue = entry->defaultValue;
        if (EffectLayer* nested = d->nested.value(name)) {
            ++d->pushingNested;
            nested->importObj(defaultValue.toObject().value(QLatin1String("value")).toObject());
            --d->pushingNested;
            d->find(name)->value = nested->exportObj();
        } else {
            entry->value = defaultValue;
        }
        emit parameterChanged(name, defaultValue);
    }
}

void EffectLayer::resetCurrentEffect()
{
    resetParameters();
}

QJsonObject EffectLayer::exportObj() const
{
    QJsonObject values;
    if (!d->available) {
        values = d->foreignValues;
    } else {
        for (const EffectParameterEntry& entry : d->parameters)
            values.insert(entry.name, entry.value);
    }
    return QJsonObject{{QStringLiteral("id"), d->shaderId},
                       {QStringLiteral("enabled"), d->enabled},
                       {QStringLiteral("value"), values}};
}

void EffectLayer::importObj(const QJsonObject& values)
{
    if (!d->available) {
        d->foreignValues = values;
        return;
    }
    for (const QString& name : parameterNames()) {
        const auto it = values.constFind(name);
        if (it == values.constEnd()) {
            qWarning() << "EffectLayer::importObj: id" << name << "is not defined in the imported object.";
            continue;
        }
        setParameter(name, it.value());
    }
}

QColor EffectLayer::grab(const QImage& image, int x, int y)
{
    if (image.isNull())
        return {};
    return image.pixelColor(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
}

QUrl EffectLayer::resolvedUrl(const QString& path)
{
    const QDir effects(effectsDir());
    const QFileInfo candidate(QDir::isAbsolutePath(path) ? path : effects.filePath(path));
    if (!path.isEmpty() && candidate.exists() &&
        isInsideFolder(candidate.canonicalFilePath(), QFileInfo(effects.path()).canonicalFilePath()))
        return QUrl::fromLocalFile(candidate.absoluteFilePath());

    // A picture the user chose from disk is stored by its local path (securedFileName).
    const QUrl url = QDir::isAbsolutePath(path) ? QUrl::fromLocalFile(path) : QUrl(path, QUrl::TolerantMode);
    if (url.isLocalFile())
        return QFileInfo::exists(url.toLocalFile()) ? url : QUrl();
    if (url.scheme() == QLatin1String("qrc"))
        return url;
    qWarning() << "EffectLayer::resolvedUrl: path" << path << "is not found.";
    return {};
}

QString EffectLayer::securedFileName(const QString& name)
{
    const QUrl url(name, QUrl::TolerantMode);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("qrc"))
        return url.fileName(QUrl::FullyDecoded);
    return name;
}

// --- The editable particle layer -------------------------------------------------------------

namespace {

bool isViewFlag(const QString& name)
{
    return name.endsWith(QLatin1String("View"));
}

} // namespace

EditableParticleLayer::EditableParticleLayer(QObject* parent)
    : EffectLayer(QStringLiteral("EditableParticle"), true, parent)
{}

EditableParticleLayer::~EditableParticleLayer() = default;

QJsonObject EditableParticleLayer::defaultParticleParameter()
{
    // The fields, their defaults and whether the particle's panel shows their editor.
    struct Field
    {
        const char* name;
        QJsonValue value;
        bool shown;
    };
    const Field fields[] = {
        {"source", QStringLiteral("../images/snow2.png"), true},
        {"opacity", 1.0, true},
        {"colorOverlay", QStringLiteral("#ffffffff"), true},
        {"velocityX", 0.0, false},
        {"velocityXVariation", 10.0, false},
        {"velocityY", 100.0, true},
        {"velocityYVariation", 40.0, false},
        {"accelerationX", 0.0, false},
        {"accelerationXVariation", 0.0, false},
        {"accelerationY", 4.0, false},
        {"accelerationYVariation", 0.0, false},
        {"amount", 10.0, true},
        {"life", 8000.0, false},
        {"size", 10.0, true},
        {"sizeVariation", 5.0, false},
        {"autoRotate", false, false},
        {"rotate", 0.0, false},
        {"rotationVariation", 0.0, false},
        {"emitterX", 0.0, false},
        {"emitterY", double(0.6f), false},
        {"emitterW", 1.0, false},
        {"emitterH", 0.0, false},
        {"turbulance", 20.0, true},
    };
    QJsonObject value{{QStringLiteral("name"), QString()}, {QStringLiteral("folded"), false}};
    for (const Field& field : fields) {
        const QString name = QLatin1String(field.name);
        value.insert(name, field.value);
        value.insert(name + QLatin1String("View"), field.shown);
    }
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("Particles")}, {QStringLiteral("value"), value}};
}

void EditableParticleLayer::addParticle()
{
    if (!takeParticleSystemPlace(*this)) {
        qWarning() << "[Effect] The scene already builds" << sceneParticleSystemBudget
                   << "particle systems, as many as it may; no other is added";
        return;
    }
    addSystem(true);
}

EffectLayer* EditableParticleLayer::addSystem(bool announce)
{
    const QString id = QString::number(++particleCounter);
    addParameterInfo(id, QJsonValue(defaultParticleParameter()), false);
    EffectLayer* particle = layer(id);
    if (particle) {
        // Whatever sets a rate, a life or a size (the editors, scripts, plug-ins) keeps the
        // scene's particles within the budget.
        connect(particle, &EffectLayer::parameterChanged, this, [this, particle](const QString& name) {
            if (name == u"amount" || name == u"life" || name == u"size" || name == u"sizeVariation")
                fitEditedParticle(*this, *particle);
        });
        fitEditedParticle(*this, *particle);
    }
    if (announce)
        emit particleAdded(id);
    else
        unannounced.append(id);
    return particle;
}

void EditableParticleLayer::announceParticles()
{
    const QStringList ids = std::exchange(unannounced, {});
    for (const QString& id : ids) {
        if (layer(id))
            emit particleAdded(id);
    }
}

void EditableParticleLayer::removeParticle(const QString& id)
{
    removeParameterInfo(id);
    // The stage never built one not yet announced.
    if (unannounced.removeAll(id) == 0)
        emit particleRemoved(id);
}

qsizetype EditableParticleLayer::keptParticleCount() const
{
    return keptParticles.size();
}

void EditableParticleLayer::resetParameters()
{
    const QJsonObject defaults = defaultParticleParameter().value(QLatin1String("value")).toObject();
    for (const QString& id : parameterNames()) {
        EffectLayer* particle = layer(id);
        if (!particle)
            continue;
        for (const QString& name : particle->parameterNames()) {
            if (name != QLatin1String("source"))
                particle->setParameter(name, defaults.value(name));
        }
    }
}

QJsonObject EditableParticleLayer::exportObj() const
{
    QStringList ids = parameterNames();
    std::stable_sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QJsonArray particles;
    for (const QString& id : ids) {
        const QJsonObject value = getParameter(id).toObject().value(QLatin1String("value")).toObject();
        QJsonObject particle;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isViewFlag(it.key()))
                continue;
            QJsonObject field{{QStringLiteral("value"), it.value()}};
            const auto view = value.constFind(it.key() + QLatin1String("View"));
            if (view != value.constEnd())
                field.insert(QStringLiteral("view"), view.value());
            particle.insert(it.key(), field);
        }
        particles.append(particle);
    }
    for (const QJsonValue& kept : keptParticles)
        particles.append(kept);
    return QJsonObject{{QStringLiteral("id"), shaderId()},
                       {QStringLiteral("enabled"), enabled()},
                       {QStringLiteral("value"), QJsonObject{{QStringLiteral("Particles"), particles}}}};
}

void EditableParticleLayer::importObj(const QJsonObject& values)
{
    for (const QString& id : parameterNames())
        removeParticle(id);
    keptParticles = {};
    const QJsonValue list = values.value(QLatin1String("Particles"));
    if (!list.isArray()) {
        qWarning() << "EditableParticleLayer::importObj: Particles is not defined.";
        return;
    }
    const QJsonArray particles = list.toArray();
    if (particles.size() > maxParticles)
        qWarning() << "EditableParticleLayer::importObj:" << particles.size() << "particles; the first" << maxParticles
                   << "are kept.";
    for (qsizetype i = 0; i < std::min<qsizetype>(particles.size(), maxParticles); ++i) {
        const QJsonObject element = particles.at(i).toObject();
        // Past the scene's bound a system is kept as it came, unread: even its stored layer
        // would cost the stage's thread as much as the scene's bound means to save.
        if (!takeParticleSystemPlace(*this)) {
            keptParticles.append(element);
            continue;
        }
        EffectLayer* particle = addSystem(false);
        if (!particle)
            continue;
        for (const QString& name : particle->parameterNames()) {
            if (isViewFlag(name)) {
                const QString field = name.left(name.size() - 4);
                const QJsonValue view = element.value(field).toObject().value(QLatin1String("view"));
                if (view.isBool())
                    particle->setParameter(name, view);
            } else {
                particle->setParameter(name, element.value(name).toObject().value(QLatin1String("value")));
            }
        }
    }
    // A document being applied names its cuts once, for the whole scene, and its systems are
    // built once they are fitted to it.
    if (ParticleBudgetHold::held())
        return;
    if (!keptParticles.isEmpty())
        qWarning() << "[Effect] The scene builds at most" << sceneParticleSystemBudget << "particle systems;"
                   << keptParticles.size() << "of this layer are kept in the effect but not built";
    announceParticles();
}

} // namespace Vexalo::Orvena::Viza::Qml
