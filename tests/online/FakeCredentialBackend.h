#pragma once
#include <functional>
#include <mutex>
#include <thread>

#include <QMap>
#include <QStringList>

#include "online/account/CredentialBackend.h"

// An in-memory credential store that can fail or dawdle on chosen entries.
class FakeCredentialBackend final : public Vexalo::Orvena::Viza::Keychain::CredentialBackend
{
public:
    using StoreError = Vexalo::Orvena::Viza::Keychain::StoreError;
    using StoreResult = Vexalo::Orvena::Viza::Keychain::StoreResult;

    struct Shared
    {
        std::mutex mutex;
        QMap<QString, QByteArray> entries;
        QStringList operations; // "read key", "write key", "delete key"
        // Answers a write of this key with a failure; empty: none.
        std::function<bool(const QString& key)> failWrite;
        std::function<bool(const QString& key)> failRead;
        int delayMs = 0;
        // Every access fails as it does where no session bus runs.
        bool unreachable = false;
        // Answers this access ("read key", "write key", "delete key") as a service that did not
        // answer in time.
        std::function<bool(const QString& operation)> timeOut;
        // Runs before each access, outside the lock: a test may hold the store's thread here.
        std::function<void(const QString& operation)> onAccess;
    };

    explicit FakeCredentialBackend(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}

    StoreResult read(const QString&, const QString& key) override
    {
        pause(QStringLiteral("read ") + key);
        std::lock_guard lock(shared->mutex);
        shared->operations.append(QStringLiteral("read ") + key);
        if (shared->unreachable)
            return away();
        if (shared->timeOut && shared->timeOut(QStringLiteral("read ") + key))
            return silent();
        if (shared->failRead && shared->failRead(key))
            return {StoreError::Other, QStringLiteral("locked"), {}};
        if (!shared->entries.contains(key))
            return {StoreError::EntryNotFound, QStringLiteral("not found"), {}};
        return {StoreError::NoError, {}, shared->entries.value(key)};
    }

    StoreResult write(const QString&, const QString& key, const QByteArray& data, bool) override
    {
        pause(QStringLiteral("write ") + key);
        std::lock_guard lock(shared->mutex);
        shared->operations.append(QStringLiteral("write ") + key);
        if (shared->unreachable)
            return away();
        if (shared->timeOut && shared->timeOut(QStringLiteral("write ") + key))
            return silent();
        if (shared->failWrite && shared->failWrite(key))
            return {StoreError::Other, QStringLiteral("locked"), {}};
        shared->entries.insert(key, data);
        return {};
    }

    StoreResult remove(const QString&, const QString& key) override
    {
        pause(QStringLiteral("delete ") + key);
        std::lock_guard lock(shared->mutex);
        shared->operations.append(QStringLiteral("delete ") + key);
        if (shared->unreachable)
            return away();
        if (shared->timeOut && shared->timeOut(QStringLiteral("delete ") + key))
            return silent();
        if (!shared->entries.remove(key))
            return {StoreError::EntryNotFound, QStringLiteral("not found"), {}};
        return {};
    }

private:
    static StoreResult away()
    {
        return {StoreError::Other, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"), {}};
    }

    static StoreResult silent()
    {
        return {StoreError::Unavailable, QStringLiteral("The secret service did not answer"), {}};
    }

    void pause(const QString& operation)
    {
        if (shared->onAccess)
            shared->onAccess(operation);
        if (shared->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(shared->delayMs));
    }

    std::shared_ptr<Shared> shared;
};

// Installs a fake for one test and puts the previous back.
struct FakeCredentialStore
{
    std::shared_ptr<FakeCredentialBackend::Shared> shared = std::make_shared<FakeCredentialBackend::Shared>();
    std::unique_ptr<Vexalo::Orvena::Viza::Keychain::CredentialBackend> previous;

    FakeCredentialStore()
    {
        previous = Vexalo::Orvena::Viza::Keychain::setCredentialBackend(std::make_unique<FakeCredentialBackend>(shared));
    }
    ~FakeCredentialStore() { Vexalo::Orvena::Viza::Keychain::setCredentialBackend(std::move(previous)); }

    QStringList operations()
    {
        std::lock_guard lock(shared->mutex);
        return shared->operations;
    }

    QMap<QString, QByteArray> entries()
    {
        std::lock_guard lock(shared->mutex);
        return shared->entries;
    }

    void setUnreachable(bool away)
    {
        std::lock_guard lock(shared->mutex);
        shared->unreachable = away;
    }
};
