#include "script/ScriptLogPool.h"

#include <deque>
#include <mutex>

namespace Vexalo::Orvena::Framework {

struct ScriptLogPool::Impl
{
    mutable std::mutex mutex;
    std::deque<QList<LogItem>> pages;
};

ScriptLogPool* ScriptLogPool::instance()
{
    static ScriptLogPool pool;
    return &pool;
}

ScriptLogPool::ScriptLogPool()
    : d(std::make_unique<Impl>())
{
    qRegisterMetaType<LogItem>();
}

ScriptLogPool::~ScriptLogPool() = default;

void ScriptLogPool::append(const LogItem& item)
{
    {
        const std::lock_guard lock(d->mutex);
        if (d->pages.empty() || d->pages.back().size() >= pageSize) {
            if (d->pages.size() >= 3)
                d->pages.pop_front();
            d->pages.emplace_back();
        }
        d->pages.back().append(item);
    }
    emit appended(item);
}

QList<LogItem> ScriptLogPool::items() const
{
    const std::lock_guard lock(d->mutex);
    QList<LogItem> all;
    for (const QList<LogItem>& page : d->pages)
        all.append(page);
    return all;
}

} // namespace Vexalo::Orvena::Framework
