#pragma once
#include <memory>

#include <QObject>

namespace Vexalo::Orvena::Framework {

// The object every script sees as Viza and viza, one per script manager.
class ScriptGlobalObject : public QObject
{
    Q_OBJECT
public:
    explicit ScriptGlobalObject(QObject* parent = nullptr);
    ~ScriptGlobalObject() override;

    // Empties the property caches, so what they hold is read anew.
    void clearCaches();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
