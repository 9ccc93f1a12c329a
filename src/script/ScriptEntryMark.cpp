#include "script/ScriptEntryMark.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>

namespace Vexalo::Orvena::Framework {

namespace {

constexpr char recordMagic[8] = {'V', 'I', 'Z', 'A', 'S', 'C', 'R', '1'};

// One page: what a run marks, and what the next run reads back.
struct Record
{
    char magic[8];
    // 1 while the path below names the script of a running entry.
    std::uint32_t inside;
    std::uint32_t length;
    char path[4096 - 16];
};
static_assert(sizeof(Record) == 4096);

Record* record = nullptr;
const void* recordOwner = nullptr;
// The paths of the running entries, innermost last; what the record names is the last one's.
std::vector<QByteArray> entries;
QByteArray written;

void writePath(const QByteArray& path)
{
    if (!record)
        return;
    record->inside = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A path too long for the page is cut: it then names no script, which only costs the
    // switching off of that one.
    const auto length = static_cast<std::uint32_t>(std::min<qsizetype>(path.size(), sizeof(record->path)));
    std::memcpy(record->path, path.constData(), length);
    record->length = length;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    record->inside = 1;
    written = path;
}

void clearRecord()
{
    if (record)
        record->inside = 0;
}

} // namespace

QString ScriptEntryMark::open(const QString& path, const void* owner)
{
    if (record) {
        munmap(record, sizeof(Record));
        record = nullptr;
    }
    recordOwner = nullptr;
    written.clear();

    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning() << "[ScriptEntryMark] cannot open" << path;
        return {};
    }
    QString left;
    Record previous{};
    const ssize_t got = ::pread(fd, &previous, sizeof(previous), 0);
    if (got == static_cast<ssize_t>(sizeof(previous)) &&
        std::memcmp(previous.magic, recordMagic, sizeof(recordMagic)) == 0 && previous.inside == 1 &&
        previous.length <= sizeof(previous.path))
        left = QString::fromUtf8(previous.path, previous.length);

    void* mapped = MAP_FAILED;
    if (::ftruncate(fd, sizeof(Record)) == 0)
        mapped = ::mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        qWarning() << "[ScriptEntryMark] cannot map" << path;
        return left;
    }
    record = static_cast<Record*>(mapped);
    std::memset(record, 0, sizeof(Record));
    std::memcpy(record->magic, recordMagic, sizeof(recordMagic));
    recordOwner = owner;
    // Entries already running (a manager made from inside a script's call) are marked anew.
    if (!entries.empty())
        writePath(entries.back());
    return left;
}

void ScriptEntryMark::close(const void* owner)
{
    if (!record || owner != recordOwner)
        return;
    clearRecord();
    munmap(record, sizeof(Record));
    record = nullptr;
    recordOwner = nullptr;
    written.clear();
}

bool ScriptEntryMark::isOpen()
{
    return record != nullptr;
}

ScriptEntryMark::Scope::Scope(const QByteArray& path)
{
    entries.push_back(path);
    if (!record)
        return;
    if (record->inside == 1 && written == path)
        return;
    writePath(path);
}

ScriptEntryMark::Scope::~Scope()
{
    entries.pop_back();
    if (!record)
        return;
    if (entries.empty())
        clearRecord();
    else if (written != entries.back() || record->inside != 1)
        writePath(entries.back());
}

} // namespace Vexalo::Orvena::Framework
