#include "script/ScriptLogPool.h"

#include <algorithm>
#include <mutex>

#include <QList>
#include <QMap>

namespace Vexalo::Orvena::Framework {

struct ScriptLogPool::Impl
{
    mutable std::mutex mutex;
    int currentBlock = 0;
    QMap<int, QList<LogItem>> blocks;

    int firstBlock() const { return std::max(currentBlock - 2, 0); }
};

ScriptLogPool* ScriptLogPool::instance()
{
    static ScriptLogPool pool;
    return &pool;
}

ScriptLogPool::ScriptLogPool()
    : d(std::make_unique<Impl>())
{
    qRegisterMetaType<LogItem>("Vexalo::Orvena::Framework::ScriptLogPool::LogItem");
}

ScriptLogPool::~ScriptLogPool() = default;

void ScriptLogPool::append(const LogItem& item)
{
    {
        const std::lock_guard lock(d->mutex);
        if (d->blocks[d->currentBlock].size() >= blockSize) {
            d->blocks.remove(d->currentBlock - 2);
            ++d->currentBlock;
        }
        d->blocks[d->currentBlock].append(item);
    }
    emit appended(item);
}

void ScriptLogPool::clear()
{
    {
        const std::lock_guard lock(d->mutex);
        d->blocks.clear();
        d->currentBlock = 0;
    }
    emit cleared();
}

int ScriptLogPool::count() const
{
    const std::lock_guard lock(d->mutex);
    qsizetype total = 0;
    for (const QList<LogItem>& block : d->blocks)
        total += block.size();
    return int(total);
}

ScriptLogPool::LogItem ScriptLogPool::at(int index) const
{
    const std::lock_guard lock(d->mutex);
    const auto block = d->blocks.constFind(d->firstBlock() + index / blockSize);
    if (block == d->blocks.cend() || index < 0 || index % blockSize >= block->size())
        return {};
    return block->at(index % blockSize);
}

int ScriptLogPool::currentBlock() const
{
    const std::lock_guard lock(d->mutex);
    return d->currentBlock;
}

int ScriptLogPool::firstBlock() const
{
    const std::lock_guard lock(d->mutex);
    return d->firstBlock();
}

} // namespace Vexalo::Orvena::Framework
