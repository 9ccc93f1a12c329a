// Frames of any participant of a room, in any order and mix, played into a shared model's copy
// and two items received with it: records of any kind, revision, length and change mask, with
// the transform lock toggling and participants leaving. No crash, no read past a list, no leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>

#include "FuzzSupport.h"
#include "ProcessFolder.h"
#include "QtFuzzSupport.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "online/collaboration/CollaborationReceiveSource.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_data(data),
          m_size(size)
    {}

    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool flag() { return byte() & 1; }
    template <class T>
    T value()
    {
        T v{};
        const std::size_t n = std::min(sizeof(T), m_size - std::min(m_at, m_size));
        std::memcpy(&v, m_data + m_at, n);
        m_at += n;
        return v;
    }
    QBitArray bits(int count)
    {
        QBitArray out(count);
        const bool all = flag();
        for (int i = 0; i < count; i += 8) {
            const std::uint8_t b = all ? 0xff : byte();
            for (int k = 0; k < 8 && i + k < count; ++k)
                out.setBit(i + k, b & (1 << k));
        }
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

constexpr int sharedUser = 5;

struct Fixture
{
    QString folder;
    QString picture;
    QNetworkAccessManager* network = nullptr;
    VizaCore* core = nullptr;
    Scene* scene = nullptr;
    QPointer<Model> model;
    QPointer<Item> items[2];
    qint64 nowNs = 1;
};

Fixture* g_fixture = nullptr;

// The two items the participant placed on its model; made again once a state removed them.
void receiveItems()
{
    for (int linkId = 0; linkId < 2; ++linkId) {
        if (g_fixture->items[linkId])
            continue;
        Item* item =
            g_fixture->scene->restoreItem(QUrl::fromLocalFile(g_fixture->picture), QMatrix4x4(), 5).value_or(nullptr);
        if (!item)
            std::abort();
        item->setCollaboration(linkId, g_fixture->model);
        g_fixture->items[linkId] = item;
    }
}

// A record as a participant may send it, its values in the lengths the masks ask for, or not.
Photon::FrameData record(Input& in)
{
    Photon::FrameData frame;
    frame.time = in.value<qint64>();
    frame.type = in.byte() % 4;
    frame.revision = in.byte() % 3;
    frame.intChanges = in.bits(in.value<std::uint16_t>() % 400);
    const int ints = in.flag() ? int(frame.intChanges.count(true)) : in.byte();
    for (int i = 0; i < ints; ++i)
        frame.intValues.append(in.value<qint16>());
    frame.floatChanges = in.bits(in.byte() % 100);
    const int floats = in.flag() ? int(frame.floatChanges.count(true)) : in.byte() % 100;
    for (int i = 0; i < floats; ++i)
        frame.floatValues.append(in.value<float>());
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "collab_dispatch_fuzzer";
    fuzz::runtimeIn(fuzz::processFolder(name));
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    qInstallMessageHandler(fuzz::dropMessage);
    QStandardPaths::setTestModeEnabled(true);
    fuzz::quietCore();
    fuzz::startQuietFramework();
    CoreParts parts;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    CoreParts::install(parts);
    g_fixture = new Fixture;
    g_fixture->folder = fuzz::processFolder(name).path();
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        std::abort();
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, g_fixture->folder.toStdString());
    if (!written)
        std::abort();
    g_fixture->picture = QDir(g_fixture->folder).filePath(QStringLiteral("item.png"));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    picture.save(g_fixture->picture);
    g_fixture->network = new QNetworkAccessManager;
    g_fixture->core = new VizaCore(g_fixture->network);
    g_fixture->core->settings()->setAutoCamera(false);
    g_fixture->core->settings()->setAutoBlinkEnabled(false);
    g_fixture->scene = new Scene(g_fixture->core->sceneManager());
    g_fixture->model =
        g_fixture->scene->addModel(QUrl::fromLocalFile(QString::fromStdString(*written))).value_or(nullptr);
    if (!g_fixture->model)
        std::abort();
    g_fixture->model->setupCollaborationModel(sharedUser, QMatrix4x4());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    receiveItems();
    while (!in.empty()) {
        switch (in.byte() % 8) {
        case 0:
            CollaborationReceiveSource::disableUser(in.flag() ? sharedUser : in.value<int>());
            break;
        case 1:
            CollaborationReceiveSource::disableAll();
            break;
        default: {
            const int user = in.byte() % 4 ? sharedUser : in.value<int>();
            const bool lock = in.flag();
            CollaborationReceiveSource::dispatchFrameData(user, record(in), lock);
            g_fixture->nowNs += 16'000'000;
            g_fixture->scene->update(g_fixture->nowNs);
            break;
        }
        }
    }
    // Every input starts from no received record.
    CollaborationReceiveSource::disableAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
