#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// The parent of every scene of the core.
class SceneManager : public QObject
{
    Q_OBJECT
public:
    explicit SceneManager(QObject* parent = nullptr);
    ~SceneManager() override;
};

} // namespace Vexalo::Orvena::Viza
