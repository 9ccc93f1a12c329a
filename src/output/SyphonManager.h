#pragma once
#include <QObject>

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

signals:
    void enabledChanged(bool on);
};

} // namespace Vexalo::Orvena::Syphon
