#pragma once
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "texshare/TextureSharing.h"

class QQuickItem;

namespace Vexalo::Orvena::Spout2 {

struct Sender;

// Publishes the rendered picture of each main window to other programs as a shared texture,
// one sender per window under its name. The copy runs on each window's render thread after
// every frame it renders; the picture never leaves the graphics device.
class Manager : public QObject
{
    Q_OBJECT
public:
    explicit Manager(QObject* parent = nullptr);
    ~Manager() override;

    // Whether texture sharing exists with the graphics interface the windows render with.
    static bool isAvailable();

    bool enabled() const;
    void setEnabled(bool on);

    // Publishes `item` (a texture provider) under `name` until its window goes; false when
    // nothing was added: no sharing here, the name is taken or the item has no window.
    bool addSender(const QString& name, QQuickItem* item);

    // The texture sharing of the process and how a texture is found behind an item; tests give
    // a fake of each. Set before any sender is added.
    using TextureOfItem = std::function<platform::texshare::Texture(QQuickItem*)>;
    static void setBackendForTesting(std::shared_ptr<platform::texshare::Backend> backend,
                                     TextureOfItem textureOfItem = {});

signals:
    void enabledChanged(bool on);

private:
    void sendAfterFrame(QQuickItem* item, Sender* sender);
    void removeSender(const QString& name);

    QHash<QString, Sender*> senders;
    // Read by the render threads once a frame, written on the GUI thread.
    std::atomic<bool> on{false};
};

} // namespace Vexalo::Orvena::Spout2
