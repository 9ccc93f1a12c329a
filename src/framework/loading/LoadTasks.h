#pragma once
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// Loads that run on threads of their own. Each belongs to its requester: once the requester is
// destroyed its load is told to stop. The owner of the tasks stops every load and waits for
// all of them before it goes, so that no load outlives what it reads (the model framework's
// shared values among them).
namespace Vexalo::Orvena::Framework {

class LoadTasks
{
public:
    // `owner` receives the requesters' destroyed signals; it must outlive the tasks (it
    // holds them).
    explicit LoadTasks(QObject* owner, int threads = 2) : m_owner(owner) { m_pool.setMaxThreadCount(threads); }
    ~LoadTasks() { stopAndWait(); }
    LoadTasks(const LoadTasks&) = delete;
    LoadTasks& operator=(const LoadTasks&) = delete;

    // Runs work(stop token) on a load thread; the future gives its result.
    template<typename Work>
    auto run(QObject* requester, Work work) -> QFuture<decltype(work(std::stop_token()))>
    {
        auto source = std::make_shared<std::stop_source>();
        {
            const std::lock_guard lock(m_mutex);
            m_running.push_back(source);
        }
        QMetaObject::Connection watch;
        if (requester)
            watch = QObject::connect(requester, &QObject::destroyed, m_owner, [source] { source->request_stop(); },
                                     Qt::DirectConnection);
        return QtConcurrent::run(&m_pool, [this, source, watch, work = std::move(work)]() mutable {
            auto result = work(source->get_token());
            QObject::disconnect(watch);
            const std::lock_guard lock(m_mutex);
            std::erase(m_running, source);
            return result;
        });
    }

    // Tells every running and queued load to stop and waits until all have ended.
    void stopAndWait()
    {
        {
            const std::lock_guard lock(m_mutex);
            for (const auto& source : m_running)
                source->request_stop();
        }
        m_pool.waitForDone();
    }

    int running() const
    {
        const std::lock_guard lock(m_mutex);
        return int(m_running.size());
    }

private:
    QObject* m_owner;
    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<std::stop_source>> m_running;
};

} // namespace Vexalo::Orvena::Framework
