#pragma once
#include <memory>

#include <QMetaType>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

// The script console of the whole process: the lines user scripts write to their console and
// the errors their contexts report, for the script window's log. The newest lines are kept in
// blocks of blockSize under rising block numbers; a line that finds the current block full
// opens the next one and drops the block two before it, so at most three blocks are held and
// trimming never shifts a list line by line. Any thread may append (the message handler runs on
// whichever thread logs); each change is announced on the thread that made it.
class ScriptLogPool : public QObject
{
    Q_OBJECT
public:
    static constexpr int blockSize = 10000;

    // One console line.
    struct LogItem
    {
        // The Qt message type (QtMsgType): 0 debug, also what console.log gives, 1 warning,
        // 2 critical, 3 fatal, 4 info.
        int type = 0;
        QString message;
        // The script file as the engine names it (a path or a file URL).
        QString fileName;
        int lineNumber = -1;
        // Set for what a script wrote to its console; clear for a reported script error.
        bool consoleLog = false;

        friend bool operator==(const LogItem&, const LogItem&) = default;
    };

    // Created on first use, destroyed at exit; nobody deletes it.
    static ScriptLogPool* instance();

    ~ScriptLogPool() override;

    void append(const LogItem& item);
    void clear();
    int count() const;
    // The line with that index, 0 being the oldest held; the caller keeps 0 <= index < count().
    LogItem at(int index) const;
    // Grows by one every blockSize lines and falls to 0 on clear, so a reader that remembers it
    // can tell that lines were dropped or renumbered.
    int currentBlock() const;
    int firstBlock() const;

signals:
    void appended(const Vexalo::Orvena::Framework::ScriptLogPool::LogItem& log);
    void cleared();

private:
    ScriptLogPool();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::ScriptLogPool::LogItem)
