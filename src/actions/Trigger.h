#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// What makes an action fire: active or not, each change reported as activeChanged and then
// activated or deactivated.
class Trigger : public QObject
{
    Q_OBJECT
public:
    explicit Trigger(QObject* parent = nullptr);
    ~Trigger() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void activeChanged(bool active);
    void activated();
    void deactivated();

private:
    bool m_active = false;
};

} // namespace Vexalo::Orvena::Viza
