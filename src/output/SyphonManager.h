#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace Vexalo::Orvena::Syphon {

// The texture sender of another desktop's sharing system, which this platform lacks: it
// shares nothing and its switch stays off.
class Manager : public QObject
{
    Q_OBJECT
public:
    explicit Manager(QObject* parent = nullptr);
    ~Manager() override;

    static bool isAvailable();
    bool enabled() const;
    void setEnabled(bool on);

    // Keeps a window's capture area as a sender of that name, until the area goes; nothing is
    // sent from it here. Never refuses.
    bool addSender(const QString& name, QQuickItem* item);
    // The names of the capture areas that still exist, in the order they came.
    QStringList captureItemNames() const;

signals:
    void enabledChanged(bool on);

private:
    struct Sender
    {
        QPointer<QObject> item;
        QString name;
    };
    QList<Sender> senders;
};

} // namespace Vexalo::Orvena::Syphon
