#pragma once
#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Framework {

// Which script the program is inside, kept in a small file of the data folder that is mapped into
// memory: the kernel keeps a mapped page when its process dies, so however the process ends
// while a script runs (a fault inside the engine, the watchdog ending a script that no longer
// stops, a kill), the next start reads which script it was and can leave that script off.
// Marking is two stores into the page; the record is cleared when the outermost entry ends.
// GUI thread only, as every entry into a script.
class ScriptEntryMark
{
public:
    // Maps the file for this run and returns the script the previous run ended inside (empty
    // when it ended outside every script, or the file held no valid record). Without the file
    // (no folder, no space) the run marks nothing. `owner` names who may close it again.
    static QString open(const QString& path, const void* owner);
    // Clears the record and unmaps it: the run ends in order. Only the owner that mapped it.
    static void close(const void* owner);
    static bool isOpen();

    // The script of the innermost running entry: its path as UTF-8.
    class Scope
    {
    public:
        explicit Scope(const QByteArray& path);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

} // namespace Vexalo::Orvena::Framework
