#include "script/ScriptItem.h"

#include <stdexcept>

#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Model.h"
#include "framework/scene/SceneIds.h"
#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

ScriptItem::ScriptItem(Model* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

ScriptItem::ScriptItem(Image* image, QObject* parent)
    : QObject(parent)
    , m_image(image)
{
}

ScriptItem::~ScriptItem() = default;

QString ScriptItem::id() const
{
    return scriptGuarded(QString(), [this] {
        if (const Model* model = m_model)
            return modelIdText(qint64(model->id()));
        if (const Image* image = m_image)
            return imageIdText(qint64(image->id()));
        throw std::runtime_error("Item is null");
    });
}

QString ScriptItem::type() const
{
    return scriptGuarded(QString(), [this] {
        if (m_model)
            return QStringLiteral("Vexalo");
        if (const Image* image = m_image)
            return image->images().size() < 2 ? QStringLiteral("Still") : QStringLiteral("Animated");
        throw std::runtime_error("Item is null");
    });
}

ScriptModel* ScriptItem::scriptModel() const
{
    const Model* model = m_model;
    return model ? model->findChild<ScriptModel*>() : nullptr;
}

ScriptImage* ScriptItem::scriptImage() const
{
    const Image* image = m_image;
    return image ? image->findChild<ScriptImage*>() : nullptr;
}

QString ScriptItem::name() const
{
    if (const Model* model = m_model) {
        const QString shown = model->displayName();
        return shown.isEmpty() ? model->name() : shown;
    }
    if (const Image* image = m_image)
        return image->name();
    return QStringLiteral("Unknown");
}

qint64 ScriptItem::attachedModelId() const
{
    const QObject* object = m_model ? static_cast<QObject*>(m_model.data()) : m_image.data();
    const auto* behavior = object ? object->findChild<ItemBehavior*>() : nullptr;
    return behavior ? behavior->hostModelId() : -1;
}

bool ScriptItem::move(const QJSValue& json)
{
    if (ScriptImage* image = scriptImage())
        return image->move(json);
    if (ScriptModel* wrapper = scriptModel())
        return wrapper->move(json);
    qDebug() << "invalid item" << scriptImage() << scriptModel();
    return false;
}

bool ScriptItem::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
