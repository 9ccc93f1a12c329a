#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Syphon {

// The Syphon texture sender; it has no platform here, so its switch does nothing.
class Manager : public QObject
{
    Q_OBJECT
public:
    explicit Manager(QObject* parent = nullptr);
    ~Manager() override;

    void setEnabled(bool on);
    bool isEnabled() const;

    // Keeps a window's capture area as a sender of that name, until the area goes; nothing is
    // sent from it here. Never refuses.
    bool addCaptureItem(QObject* item, const QString& name);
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
