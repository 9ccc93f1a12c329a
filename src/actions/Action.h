#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// Something the user can fire: from a hotkey, a phone key, a list in the user interface.
class Action : public QObject
{
    Q_OBJECT
public:
    explicit Action(QObject* parent = nullptr);
    ~Action() override;

signals:
    void triggered();
};

} // namespace Vexalo::Orvena::Viza
