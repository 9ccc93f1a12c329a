// Loading the demo character from its folder and from a zip archive, each into a built
// model with its texture decoded, against the work no loader can avoid measured in the same run: reading the files'
// bytes, checking and reviving the moc, and decoding the texture.

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

#include "demo-character/Generator.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Morvex::Framework;

QString demoFolder()
{
    static const QString folder = [] {
        static int argc = 1;
        static char name[] = "framework_load_bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        Fw::startFramework(nullptr, MorvexFrameworkOption{nullptr, MorvexLogLevel_Silent});
        const auto path = std::filesystem::temp_directory_path() / "viza-bench-load-demo";
        std::filesystem::remove_all(path);
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, path.string()))
            return QString();
        return QString::fromStdString(path.string());
    }();
    return folder;
}

la_ssize_t append(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// The demo character's files, and when `zeros` is set an entry of that many zero bytes that
// the model does not name.
QByteArray writeDemoZip(qint64 zeros)
{
    QByteArray zip;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open2(a, &zip, nullptr, append, nullptr, nullptr);
    QDirIterator it(demoFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, QDir(demoFolder()).relativeFilePath(path).toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_write_header(a, entry);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
    }
    if (zeros > 0) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, "extra/unused.bin");
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, zeros);
        archive_write_header(a, entry);
        const std::vector<char> block(1 << 20, 0);
        for (qint64 left = zeros; left > 0; left -= qint64(block.size()))
            archive_write_data(a, block.data(), size_t(std::min<qint64>(left, qint64(block.size()))));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return zip;
}

QByteArray demoZip()
{
    static const QByteArray bytes = writeDemoZip(0);
    return bytes;
}

// The archive on disk, as a user opens it.
QString demoZipFile(qint64 zeros)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("viza-bench-load-demo-" + std::to_string(zeros) + ".zip");
    QFile file(QString::fromStdString(path.string()));
    if (file.open(QIODevice::WriteOnly))
        file.write(writeDemoZip(zeros));
    return QString::fromStdString(path.string());
}

void buildFrom(benchmark::State& state, const Fw::ModelLoadManager::Result& files)
{
    if (!files) {
        state.SkipWithError("the demo character did not load");
        return;
    }
    Fw::Model model;
    if (model.setModelFiles(*files))
        state.SkipWithError("the demo character did not build");
    // The renderer decodes the texture once; counted here so both sides decode it.
    benchmark::DoNotOptimize(model.textureImage(0).constBits());
}

void BM_LoadFromFolder(benchmark::State& state)
{
    const QString path = demoFolder() + "/Nori.model3.json";
    Fw::ModelLoadManager manager;
    for (auto _ : state) {
        buildFrom(state, manager.load(path, nullptr));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LoadFromFolder)->Unit(benchmark::kMillisecond);

void BM_LoadFromZip(benchmark::State& state)
{
    const QByteArray zip = demoZip();
    Fw::ModelLoadManager manager;
    for (auto _ : state) {
        buildFrom(state, manager.load(zip, nullptr));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LoadFromZip)->Unit(benchmark::kMillisecond);

// An entry the model does not name is never inflated: beside 1 GiB of such zeros the load
// takes about as long as without (the goal is at most 1.1 times).
void BM_LoadFromZipFile(benchmark::State& state)
{
    static const QString plain = demoZipFile(0);
    static const QString padded = demoZipFile(qint64(1) << 30);
    const QString& path = state.range(0) ? padded : plain;
    Fw::ModelLoadManager manager;
    for (auto _ : state) {
        buildFrom(state, manager.load(path, nullptr));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel(state.range(0) ? "beside 1 GiB unreferenced" : "alone");
}
BENCHMARK(BM_LoadFromZipFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading every file, the moc check and revival, and the texture's decode.
void BM_UnavoidableWork(benchmark::State& state)
{
    const QString folder = demoFolder();
    for (auto _ : state) {
        QByteArray moc, texture;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            if (path.endsWith(".moc3"))
                moc = bytes;
            else if (path.endsWith(".png"))
                texture = bytes;
        }
        MorvexMoc* revived =
            MorvexMoc::Create(reinterpret_cast<const std::uint8_t*>(moc.constData()), std::uint32_t(moc.size()), true);
        MorvexMoc::Delete(revived);
        benchmark::DoNotOptimize(QImage::fromData(texture, "png").constBits());
    }
}
BENCHMARK(BM_UnavoidableWork)->Unit(benchmark::kMillisecond);

} // namespace
