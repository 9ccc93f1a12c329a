// A 20,000,000-byte model archive shared through the storage stand-in and one room server on
// loopback: split into parts, its five uploads in parallel, the links through the room to the
// other participant, its parts downloaded and joined. Beside it, in the same run, the same bytes
// through the storage client alone, with nothing split, sent through the room or joined. Goal:
// at most 1.5 times the storage client alone.
//
// The storage client takes objects of at most 5,000,000 bytes (and the stand-in requests of at
// most 16 MiB), so "the same bytes alone" are the four largest objects it takes, stored one after
// another and then fetched one after another.
//
// BM_ShareBesideStorageClient runs both in turn, in alternating order, and reports the ratio's
// median, minimum and maximum over its rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QProcess>

#include "BenchProcesses.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/model_uploader/SplitDownloader.h"
#include "online/model_uploader/SplitUploader.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"

using Vexalo::Orvena::ModelUploader::FileApiManager;
using Vexalo::Orvena::ModelUploader::SplitDownloader;
using Vexalo::Orvena::ModelUploader::SplitUploader;
using Vexalo::Orvena::Photon::PhotonServer;

namespace {

constexpr qsizetype archiveBytes = 20000000;
constexpr int rounds = 11;

using RoomBench::application;
using RoomBench::Listening;

// Incompressible bytes, as a model's packed textures are.
QByteArray archive()
{
    QByteArray bytes(archiveBytes, Qt::Uninitialized);
    std::mt19937 random(110);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The storage stand-in, a room server and two participants in one room of it.
class Rig
{
public:
    bool open()
    {
        application();
        storage = std::make_unique<Listening>(QStringLiteral(VIZA_SERVICES_EXE), QStringList{});
        rooms = std::make_unique<Listening>(QStringLiteral(VIZA_ROOMD),
                                            QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        if (storage->port == 0 || rooms->port == 0)
            return false;
        Vexalo::Orvena::ModelUploader::storageService().productionUrl =
            QStringLiteral("http://127.0.0.1:%1").arg(storage->port);
        Vexalo::Orvena::Photon::roomService().nameServer = QStringLiteral("127.0.0.1:%1").arg(rooms->port);
        files = std::make_unique<FileApiManager>();
        sender = std::make_unique<PhotonServer>();
        receiver = std::make_unique<PhotonServer>();
        receiver->setAllowedDownloadBase(QUrl(files->baseUrl()));
        QObject::connect(receiver.get(), &PhotonServer::modelUrlReceived,
                         [this](int, int, const QList<QUrl>& urls, const QMatrix4x4&) { links = urls; });
        sender->connectToServer(QStringLiteral("sender"));
        receiver->connectToServer(QStringLiteral("receiver"));
        if (!pump([this] {
                return sender->state() == PhotonServer::Connected && receiver->state() == PhotonServer::Connected;
            }))
            return false;
        sender->createRandomRoom(true);
        if (!pump([this] { return sender->state() == PhotonServer::Joined; }))
            return false;
        receiver->joinRoom(sender->roomName(), false);
        if (!pump([this] { return sender->otherUserCount() == 1 && receiver->otherUserCount() == 1; }))
            return false;
        bytes = archive();
        return true;
    }

    // Both participants serviced as their network tick does, until `done` or a minute passed.
    bool pump(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 60000)
                return false;
            sender->update();
            receiver->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return true;
    }

    // One share: split upload, links through the room, split download and join. Its
    // milliseconds, or a negative number when it failed; the parts leave the storage afterwards,
    // outside the time.
    double shareOnce()
    {
        QElapsedTimer clock;
        clock.start();
        SplitUploader uploader(&network, files.get());
        SplitDownloader downloader(&network, files.get());
        bool failed = false;
        QObject::connect(&uploader, &SplitUploader::uploadFailed, [&] { failed = true; });
        QObject::connect(&downloader, &SplitDownloader::downloadFailed, [&] { failed = true; });
        links.clear();
        if (!uploader.upload(sender->roomName(), sender->localPlayerNo(), bytes, QStringLiteral("model10000")) ||
            !pump([&] { return failed || uploader.isUploaded(); }) || failed)
            return -1;
        if (!sender->sendModelUrls(-1, uploader.downloadUrls(), {receiver->localPlayerNo()}, QMatrix4x4()) ||
            !pump([&] { return !links.isEmpty(); }))
            return -1;
        if (!downloader.download(links) || !pump([&] { return failed || downloader.isDownloaded(); }) || failed)
            return -1;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const bool same = downloader.downloadedData() == bytes;
        uploader.removeUploadedDataAndWait(20000);
        return same ? ms : -1;
    }

    // The same bytes through the storage client alone: its largest objects, one at a time, up
    // and then down.
    double clientOnce()
    {
        const int objects = static_cast<int>((bytes.size() + FileApiManager::maxObjectBytes - 1) /
                                             FileApiManager::maxObjectBytes);
        QList<QUrl> stored;
        QByteArray fetched;
        bool failed = false;
        const QString folder = sender->roomName();
        const auto name = [](int i) { return QStringLiteral("plain_1_%1").arg(i); };
        QList<QMetaObject::Connection> watches{
            QObject::connect(files.get(), &FileApiManager::uploaded,
                             [&](const QString&, const QString&, const QUrl& url, const QString&) { stored << url; }),
            QObject::connect(files.get(), &FileApiManager::uploadFailed, [&] { failed = true; }),
            QObject::connect(files.get(), &FileApiManager::downloaded,
                             [&](const QUrl&, const QByteArray& part) { fetched += part; }),
            QObject::connect(files.get(), &FileApiManager::downloadFailed, [&] { failed = true; }),
        };
        const auto unwatch = [&] {
            for (const QMetaObject::Connection& watch : std::as_const(watches))
                QObject::disconnect(watch);
        };
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < objects && !failed; ++i) {
            const QByteArray object = bytes.mid(i * FileApiManager::maxObjectBytes, FileApiManager::maxObjectBytes);
            if (!files->upload(&network, folder, name(i), object) ||
                !pump([&] { return failed || stored.size() == i + 1; }))
                failed = true;
        }
        for (int i = 0; i < objects && !failed; ++i) {
            const qsizetype before = fetched.size();
            if (!files->download(&network, stored.value(i)) ||
                !pump([&] { return failed || fetched.size() > before; }))
                failed = true;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        unwatch();
        for (int i = 0; i < objects; ++i)
            files->remove(&network, folder, name(i));
        pump([&] { return files->outstandingRemoves() == 0; });
        return !failed && fetched == bytes ? ms : -1;
    }

private:
    std::unique_ptr<Listening> storage;
    std::unique_ptr<Listening> rooms;
    QNetworkAccessManager network;
    std::unique_ptr<FileApiManager> files;
    std::unique_ptr<PhotonServer> sender;
    std::unique_ptr<PhotonServer> receiver;
    QList<QUrl> links;
    QByteArray bytes;
};

Rig* openRig(benchmark::State& state)
{
    static Rig* rig = [] {
        auto* made = new Rig;
        if (!made->open()) {
            delete made;
            return static_cast<Rig*>(nullptr);
        }
        return made;
    }();
    if (!rig)
        state.SkipWithError("the storage stand-in or the room does not start");
    return rig;
}

void BM_ShareArchive20MB(benchmark::State& state)
{
    Rig* rig = openRig(state);
    if (!rig)
        return;
    for (auto _ : state) {
        const double ms = rig->shareOnce();
        if (ms < 0) {
            state.SkipWithError("the archive did not arrive whole");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetBytesProcessed(state.iterations() * archiveBytes);
}
BENCHMARK(BM_ShareArchive20MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

void BM_StorageClientSameBytes(benchmark::State& state)
{
    Rig* rig = openRig(state);
    if (!rig)
        return;
    for (auto _ : state) {
        const double ms = rig->clientOnce();
        if (ms < 0) {
            state.SkipWithError("the bytes did not come back whole");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetBytesProcessed(state.iterations() * archiveBytes);
}
BENCHMARK(BM_StorageClientSameBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ShareBesideStorageClient(benchmark::State& state)
{
    Rig* rig = openRig(state);
    if (!rig)
        return;
    std::vector<double> ratios;
    std::vector<double> shares;
    std::vector<double> plains;
    for (auto _ : state) {
        // Alternating which goes first, so that neither always meets a warmer stand-in.
        const bool shareFirst = ratios.size() % 2 == 0;
        const double first = shareFirst ? rig->shareOnce() : rig->clientOnce();
        const double second = shareFirst ? rig->clientOnce() : rig->shareOnce();
        const double share = shareFirst ? first : second;
        const double plain = shareFirst ? second : first;
        if (share < 0 || plain < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        shares.push_back(share);
        plains.push_back(plain);
        ratios.push_back(share / plain);
        state.SetIterationTime((share + plain) / 1000.0);
    }
    state.counters["share_ms"] = median(shares);
    state.counters["client_ms"] = median(plains);
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_ShareBesideStorageClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

} // namespace
