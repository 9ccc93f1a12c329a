#pragma once
#include <memory>

#include <QList>
#include <QObject>

#include "script/LogItem.h"

namespace Vexalo::Orvena::Framework {

// The script console of the whole process: every thread may append (the message handler runs on
// whichever thread logs), and each append is announced once. The newest entries are kept in
// pages of pageSize; when the current page is full, the page two before it is dropped, so at
// most three pages are held.
class ScriptLogPool : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype pageSize = 10000;

    // Created on first use, destroyed at exit.
    static ScriptLogPool* instance();

    ~ScriptLogPool() override;

    void append(const LogItem& item);
    // The entries held, oldest first.
    QList<LogItem> items() const;

signals:
    // Emitted on the appending thread; receivers on other threads get it queued.
    void appended(const Vexalo::Orvena::Framework::LogItem& item);

private:
    ScriptLogPool();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
