#pragma once

namespace Vexalo::Orvena::Framework {

// What the script objects ask of the live application, through the one process-wide delegate
// the program installs at start. Without one installed, the script objects keep their defaults.
class ScriptDelegateInterface
{
public:
    // Stored, not owned; null removes it.
    static void setInstance(ScriptDelegateInterface* delegate);
    static ScriptDelegateInterface* instance();

protected:
    ScriptDelegateInterface() = default;
    // Never destroyed through this interface.
    ~ScriptDelegateInterface() = default;
};

} // namespace Vexalo::Orvena::Framework
