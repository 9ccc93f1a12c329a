#pragma once
#include <stdexcept>

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "script/ScriptDelegateInterface.h"

namespace ScriptTest {

namespace Fw = Vexalo::Orvena::Framework;

// The script delegate as the tests see it: installed while it lives, it writes down every call
// as "operation(arguments)" and answers what the test put under the operation's name, else the
// neutral value. The operation named in `throwing` throws instead.
class RecordingScriptDelegate : public Fw::ScriptDelegateInterface
{
public:
    RecordingScriptDelegate() { setInstance(this); }
    ~RecordingScriptDelegate()
    {
        if (instance() == this)
            setInstance(nullptr);
    }
    RecordingScriptDelegate(const RecordingScriptDelegate&) = delete;
    RecordingScriptDelegate& operator=(const RecordingScriptDelegate&) = delete;

    QStringList calls;
    QVariantHash answers;
    QString throwing;

    // The calls of one operation, in order.
    QStringList callsOf(const QString& operation) const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(operation + QLatin1Char('(')))
                found.append(call);
        }
        return found;
    }
    void answerObject(const QString& operation, QObject* object)
    {
        answers.insert(operation, QVariant::fromValue(object));
    }

    Fw::SceneId currentModelId() override { return answer<Fw::SceneId>("currentModelId", {}, Fw::SceneId(-1)); }
    Fw::SceneId currentSceneId() override { return answer<Fw::SceneId>("currentSceneId", {}, Fw::SceneId(-1)); }
    QJsonArray registeredModels() override { return answer<QJsonArray>("registeredModels", {}, {}); }
    QJsonArray registeredItems() override { return answer<QJsonArray>("registeredItems", {}, {}); }
    int animationFps() override { return answer<int>("animationFps", {}, 0); }
    QJsonArray currentParameters(Fw::SceneId id) override { return answer<QJsonArray>("currentParameters", {id}, {}); }
    int width() override { return answer<int>("width", {}, -1); }
    int height() override { return answer<int>("height", {}, -1); }
    QObject* currentScriptModel() override { return object("currentScriptModel", {}); }
    QObject* currentScriptScene() override { return object("currentScriptScene", {}); }
    QObject* scriptSceneOfModel(Fw::SceneId id) override { return object("scriptSceneOfModel", {id}); }
    QString iniPath() override { return answer<QString>("iniPath", {}, {}); }
    bool addModel(const QString& path) override { return answer<bool>("addModel", {path}, false); }
    bool addItem(const QString& path) override { return answer<bool>("addItem", {path}, false); }
    bool changeModel(Fw::SceneId id, const QString& path) override
    {
        return answer<bool>("changeModel", {id, path}, false);
    }
    bool removeModel(Fw::SceneId id) override { return answer<bool>("removeModel", {id}, false); }
    bool removeItem(const Fw::SceneObjectId& id) override
    {
        return answer<bool>("removeItem", {id.kind, id.id}, false);
    }
    bool startMotion(Fw::SceneId id, const QString& path) override
    {
        return answer<bool>("startMotion", {id, path}, false);
    }
    void stopMotion(Fw::SceneId id) override { record("stopMotion", {id}); }
    bool startExpression(Fw::SceneId id, const QString& path) override
    {
        return answer<bool>("startExpression", {id, path}, false);
    }
    void stopExpression(Fw::SceneId id, const QString& path) override { record("stopExpression", {id, path}); }
    int currentWindow() override { return answer<int>("currentWindow", {}, -1); }
    void setCurrentWindow(int id) override { record("setCurrentWindow", {id}); }
    void showMessage(const QString& text) override { record("showMessage", {text}); }
    bool moveModel(Fw::SceneId id, float x, float y, float scale, float rotation, float delay, bool absolute,
                   int interpolation) override
    {
        return answer<bool>("moveModel", {id, x, y, scale, rotation, delay, absolute, interpolation}, false);
    }
    bool moveImage(Fw::SceneId id, float x, float y, float scale, float rotation, float delay, bool absolute,
                   int interpolation) override
    {
        return answer<bool>("moveImage", {id, x, y, scale, rotation, delay, absolute, interpolation}, false);
    }
    QString iconPath(Fw::SceneId id) override { return answer<QString>("iconPath", {id}, {}); }
    float saturation(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<float>("saturation", {s, int(t)}, 0.0f);
    }
    void setSaturation(Fw::SceneId s, Fw::ScriptEffectTarget t, float v) override
    {
        record("setSaturation", {s, int(t), v});
    }
    float brightness(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<float>("brightness", {s, int(t)}, 0.0f);
    }
    void setBrightness(Fw::SceneId s, Fw::ScriptEffectTarget t, float v) override
    {
        record("setBrightness", {s, int(t), v});
    }
    float contrast(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<float>("contrast", {s, int(t)}, 0.0f);
    }
    void setContrast(Fw::SceneId s, Fw::ScriptEffectTarget t, float v) override
    {
        record("setContrast", {s, int(t), v});
    }
    QColor blendColor(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<QColor>("blendColor", {s, int(t)}, {});
    }
    void setBlendColor(Fw::SceneId s, Fw::ScriptEffectTarget t, const QColor& c) override
    {
        record("setBlendColor", {s, int(t), c.name(QColor::HexArgb)});
    }
    QString blendMode(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<QString>("blendMode", {s, int(t)}, {});
    }
    void setBlendMode(Fw::SceneId s, Fw::ScriptEffectTarget t, const QString& m) override
    {
        record("setBlendMode", {s, int(t), m});
    }
    bool backgroundBlend(Fw::SceneId s) override { return answer<bool>("backgroundBlend", {s}, false); }
    void setBackgroundBlend(Fw::SceneId s, bool on) override { record("setBackgroundBlend", {s, on}); }
    QString backgroundBlendMode(Fw::SceneId s) override { return answer<QString>("backgroundBlendMode", {s}, {}); }
    void setBackgroundBlendMode(Fw::SceneId s, const QString& m) override { record("setBackgroundBlendMode", {s, m}); }
    float backgroundBlendOpacity(Fw::SceneId s) override { return answer<float>("backgroundBlendOpacity", {s}, 0.0f); }
    void setBackgroundBlendOpacity(Fw::SceneId s, float o) override { record("setBackgroundBlendOpacity", {s, o}); }
    QStringList shaderIds(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<QStringList>("shaderIds", {s, int(t)}, {});
    }
    QStringList shaderEffectLayerIds() override { return answer<QStringList>("shaderEffectLayerIds", {}, {}); }
    QStringList layerParameterIds(Fw::SceneId s, Fw::ScriptEffectTarget t, int i) override
    {
        return answer<QStringList>("layerParameterIds", {s, int(t), i}, {});
    }
    QStringList availableShaderIds(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<QStringList>("availableShaderIds", {s, int(t)}, {});
    }
    QStringList sceneShaderIds() override { return answer<QStringList>("sceneShaderIds", {}, {}); }
    std::optional<int> addShader(Fw::SceneId s, Fw::ScriptEffectTarget t, const QString& id) override
    {
        const QVariant index = answer<QVariant>("addShader", {s, int(t), id}, {});
        return index.isValid() ? std::optional<int>(index.toInt()) : std::nullopt;
    }
    bool removeShader(Fw::SceneId s, Fw::ScriptEffectTarget t, int i) override
    {
        return answer<bool>("removeShader", {s, int(t), i}, false);
    }
    void setColorCollectionEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t, bool on) override
    {
        record("setColorCollectionEnabled", {s, int(t), on});
    }
    bool colorCollectionEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<bool>("colorCollectionEnabled", {s, int(t)}, false);
    }
    void setShaderEffectEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t, bool on) override
    {
        record("setShaderEffectEnabled", {s, int(t), on});
    }
    bool shaderEffectEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t) override
    {
        return answer<bool>("shaderEffectEnabled", {s, int(t)}, false);
    }
    void setLayerEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t, int i, bool on) override
    {
        record("setLayerEnabled", {s, int(t), i, on});
    }
    bool layerEnabled(Fw::SceneId s, Fw::ScriptEffectTarget t, int i) override
    {
        return answer<bool>("layerEnabled", {s, int(t), i}, false);
    }
    bool setLayerParameter(Fw::SceneId s, Fw::ScriptEffectTarget t, int i, const QString& name,
                           const QJsonValue& value) override
    {
        return answer<bool>("setLayerParameter", {s, int(t), i, name, value.toVariant()}, false);
    }
    QJsonValue layerParameter(Fw::SceneId s, Fw::ScriptEffectTarget t, int i, const QString& name) override
    {
        return answer<QJsonValue>("layerParameter", {s, int(t), i, name}, {});
    }
    bool loadEffect(Fw::SceneId s, const QString& name) override
    {
        return answer<bool>("loadEffect", {s, name}, false);
    }

private:
    void record(const char* operation, const QVariantList& args)
    {
        QStringList texts;
        for (const QVariant& arg : args)
            texts.append(arg.toString());
        calls.append(QStringLiteral("%1(%2)").arg(QLatin1String(operation), texts.join(QLatin1Char(','))));
        if (throwing == QLatin1String(operation))
            throw std::runtime_error("the live side failed");
    }
    template <class T>
    T answer(const char* operation, const QVariantList& args, T fallback)
    {
        record(operation, args);
        const auto found = answers.constFind(QLatin1String(operation));
        if (found == answers.cend())
            return fallback;
        if constexpr (std::is_same_v<T, QVariant>)
            return *found;
        else
            return found->value<T>();
    }
    QObject* object(const char* operation, const QVariantList& args)
    {
        return answer<QObject*>(operation, args, nullptr);
    }
};

} // namespace ScriptTest
