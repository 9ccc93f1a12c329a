// Installing a 50 MB official model package (the demo character with a large picture beside
// it, which does not compress) against reading the same archive's entries alone: the listing,
// the checks, the staging writes and the swap are what the installation adds. Goal: at most
// twice the reading.

#include <filesystem>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include "demo-character/Generator.h"
#include "framework/loading/Archive.h"
#include "online/content/DownloadManager.h"

namespace Vexalo::Orvena::Viza {
struct DownloadManagerProbe
{
    static bool handle(DownloadManager& m, const QUrl& url, const QByteArray& data)
    {
        return m.handleDownloaded(url, data);
    }
};
} // namespace Vexalo::Orvena::Viza

namespace {

using namespace Vexalo::Orvena::Viza;
namespace Fw = Vexalo::Orvena::Framework;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "content_install_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QByteArray& package()
{
    static const QByteArray bytes = [] {
        application();
        QStandardPaths::setTestModeEnabled(true);
        const auto root = std::filesystem::temp_directory_path() / "viza-bench-content";
        std::filesystem::remove_all(root);
        const auto folder = root / "Big";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return QByteArray();
        QByteArray noise(50 << 20, Qt::Uninitialized);
        std::mt19937 random(7);
        for (char& c : noise)
            c = char(random());
        QFile big(QString::fromStdString((folder / "big_texture.png").string()));
        big.open(QIODevice::WriteOnly);
        big.write(noise);
        big.close();
        QStringList files;
        QDirIterator it(QString::fromStdString(folder.string()), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(QString::fromStdString(root.string())).relativeFilePath(it.next()));
        const QByteArray zip = Fw::writeZip(files, QString::fromStdString(root.string()));
        std::filesystem::remove_all(root);
        return zip;
    }();
    return bytes;
}

void readEntries(benchmark::State& state)
{
    const QByteArray& zip = package();
    for (auto _ : state)
        benchmark::DoNotOptimize(Fw::readZipEntries(zip));
    state.SetBytesProcessed(state.iterations() * zip.size());
}

void installModel(benchmark::State& state)
{
    const QByteArray& zip = package();
    QNetworkAccessManager network;
    DownloadManager manager(&network);
    OfficialContentInfo catalogue;
    catalogue.models = {OfficialModelInfo()};
    catalogue.models[0].file = "Big.zip";
    manager.setCatalogue(QUrl("https://c.test"), catalogue);
    const QUrl url("https://c.test/models/Big.zip");
    for (auto _ : state) {
        // Each round replaces the copy the round before installed, as an update does.
        if (!DownloadManagerProbe::handle(manager, url, zip))
            state.SkipWithError("installation failed");
    }
    state.SetBytesProcessed(state.iterations() * zip.size());
    QDir(DownloadManager::modelsDir()).removeRecursively();
}

} // namespace

BENCHMARK(readEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(installModel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
