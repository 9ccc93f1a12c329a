#include "output/Spout2Manager.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGTextureProvider>

namespace Vexalo::Orvena::Spout2 {

namespace texshare = platform::texshare;

// One published item: its shared texture and whether its sender is registered.
struct Sender
{
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    texshare::Texture sharedTexture = 0;
    texshare::ShareHandle shareHandle = 0;
    bool created = false;
};

namespace {

// The texture an item renders into, as the graphics interface knows it; none while the item
// is no texture provider or has not rendered yet. Render thread only.
texshare::Texture nativeTexture(QQuickItem* item)
{
    QSGTextureProvider* provider = item ? item->textureProvider() : nullptr;
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    return texture ? static_cast<texshare::Texture>(texture->comparisonKey()) : 0;
}

struct Sharing
{
    std::shared_ptr<texshare::Backend> backend = texshare::platformBackend();
    Manager::TextureOfItem textureOfItem = nativeTexture;
};

Sharing& sharing()
{
    static Sharing current;
    return current;
}

texshare::Backend& backend()
{
    return *sharing().backend;
}

void openSender(Sender& sender, texshare::Texture texture)
{
    if (!texture)
        return;
    const auto desc = backend().describe(texture);
    if (!desc)
        return;
    const auto shared = backend().createSharedTexture(*desc);
    if (!shared)
        return;
    if (!backend().createSender(sender.name, desc->width, desc->height, shared->handle, desc->format)) {
        // The next frame tries again.
        backend().releaseTexture(shared->texture);
        return;
    }
    sender.sharedTexture = shared->texture;
    sender.shareHandle = shared->handle;
    sender.width = desc->width;
    sender.height = desc->height;
    backend().createAccessMutex(sender.name);
    backend().enableFrameCount(sender.name);
    sender.created = true;
}

void sendFrame(Sender& sender, texshare::Texture texture)
{
    if (!sender.created || !texture)
        return;
    const auto desc = backend().describe(texture);
    if (!desc)
        return;
    if (desc->width != sender.width || desc->height != sender.height) {
        const auto shared = backend().createSharedTexture(*desc);
        if (!shared || !backend().updateSender(sender.name, desc->width, desc->height, shared->handle, desc->format)) {
            // Receivers keep the old size and the last frame; the next frame tries again.
            if (shared)
                backend().releaseTexture(shared->texture);
            return;
        }
        backend().releaseTexture(sender.sharedTexture);
        sender.sharedTexture = shared->texture;
        sender.shareHandle = shared->handle;
        sender.width = desc->width;
        sender.height = desc->height;
    }
    if (!sender.sharedTexture || !backend().checkTextureAccess(sender.name, texture))
        return;
    backend().copyTexture(sender.sharedTexture, texture);
    backend().setNewFrame(sender.name);
    backend().allowTextureAccess(sender.name, sender.sharedTexture);
}

void closeSender(Sender& sender)
{
    sender.created = false;
    backend().releaseSenderName(sender.name);
    if (sender.sharedTexture)
        backend().releaseTexture(sender.sharedTexture);
    sender.sharedTexture = 0;
}

} // namespace

void Manager::setBackendForTesting(std::shared_ptr<texshare::Backend> backend, TextureOfItem textureOfItem)
{
    sharing().backend = backend ? std::move(backend) : texshare::platformBackend();
    sharing().textureOfItem = textureOfItem ? std::move(textureOfItem) : TextureOfItem(nativeTexture);
}

Manager::Manager(QObject* parent)
    : QObject(parent)
{
}

Manager::~Manager()
{
    for (Sender* sender : std::as_const(senders)) {
        closeSender(*sender);
        delete sender;
    }
    senders.clear();
}

bool Manager::isAvailable()
{
    return backend().isAvailable();
}

bool Manager::enabled() const
{
    return on;
}

void Manager::setEnabled(bool value)
{
    if (on == value)
        return;
    on = value;
    emit enabledChanged(value);
}

bool Manager::addSender(const QString& name, QQuickItem* item)
{
    if (!isAvailable() || senders.contains(name))
        return false;
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return false;
    auto* sender = new Sender;
    sender->name = name.toStdString();
    backend().createAccessMutex(sender->name);
    connect(
        window, &QQuickWindow::afterRendering, this, [this, item, sender] { sendAfterFrame(item, sender); },
        Qt::DirectConnection);
    senders.insert(name, sender);
    connect(window, &QObject::destroyed, this, [this, name] { removeSender(name); });
    return true;
}

void Manager::sendAfterFrame(QQuickItem* item, Sender* sender)
{
    if (on) {
        const texshare::Texture texture = sharing().textureOfItem(item);
        if (!texture)
            return;
        if (!sender->created)
            openSender(*sender, texture);
        if (sender->created)
            sendFrame(*sender, texture);
    } else if (sender->created) {
        closeSender(*sender);
    }
}

void Manager::removeSender(const QString& name)
{
    Sender* sender = senders.take(name);
    if (!sender)
        return;
    closeSender(*sender);
    delete sender;
}

} // namespace Vexalo::Orvena::Spout2
