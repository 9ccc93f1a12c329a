#include "tracking/capture/CameraInfoModel.h"

#include <optional>

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QMutex>

#include "camera/CaptureBackend.h"

namespace Vexalo::Orvena::Viza {
namespace {

const QString kOwnVirtualCamera = QStringLiteral("orvena VIZA Virtual Camera");
constexpr qint64 kRefreshIntervalMs = 500;

// Read on the GUI thread and on the devices' threads, which look a device up as they open it.
struct Cache {
    QMutex mutex;
    QList<CameraDeviceInfo> devices;
    std::optional<qint64> lastRefresh; // empty until the first enumeration
    std::function<qint64()> clock;
};

Cache& cache()
{
    static Cache state;
    return state;
}

// With the cache's mutex held.
qint64 now()
{
    Cache& state = cache();
    if (state.clock)
        return state.clock();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

QList<CameraDeviceInfo> cachedDevices()
{
    Cache& state = cache();
    QMutexLocker lock(&state.mutex);
    return state.devices;
}

CameraInfoModel& instance()
{
    static CameraInfoModel model;
    return model;
}

} // namespace

CameraInfoModel::CameraInfoModel(QObject* parent) : QAbstractListModel(parent) {}
CameraInfoModel::~CameraInfoModel() = default;

void CameraInfoModel::refresh()
{
    Cache& state = cache();
    {
        QMutexLocker lock(&state.mutex);
        const qint64 time = now();
        if (state.lastRefresh && time - *state.lastRefresh < kRefreshIntervalMs)
            return;
        state.lastRefresh = time;
    }
    // Listed without the lock, so one thread's listing holds up no other thread's reading.
    QList<CameraDeviceInfo> listed;
    for (const auto& device : platform::camera::backend().devices())
        listed.append({QString::fromStdString(device.id), QString::fromStdString(device.description)});
    if (listed.isEmpty())
        qInfo() << "No Video Capture Hardware found";
    QMutexLocker lock(&state.mutex);
    state.devices = std::move(listed);
}

QList<CameraDeviceInfo> CameraInfoModel::devices()
{
    instance();
    refresh();
    QList<CameraDeviceInfo> result = cachedDevices();
    result.removeIf([](const CameraDeviceInfo& device) { return device.description == kOwnVirtualCamera; });
    return result;
}

int CameraInfoModel::indexOf(const QString& id)
{
    const QList<CameraDeviceInfo> list = devices();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return -1;
}

CameraDeviceInfo CameraInfoModel::deviceInfo(const QString& id)
{
    const int index = indexOf(id);
    const QList<CameraDeviceInfo> list = devices();
    if (index < 0 || index >= list.size())
        return {id, id};
    return list[index];
}

void CameraInfoModel::setClock(std::function<qint64()> clock)
{
    Cache& state = cache();
    QMutexLocker lock(&state.mutex);
    state.clock = std::move(clock);
    state.lastRefresh.reset();
}

int CameraInfoModel::rowCount(const QModelIndex& parent) const
{
    refresh();
    return parent.isValid() ? 0 : int(cachedDevices().size());
}

QVariant CameraInfoModel::data(const QModelIndex& index, int role) const
{
    refresh();
    if (!index.isValid())
        return {};
    const auto names = roleNames();
    if (role == Qt::DisplayRole)
        role = names.key("description");
    else if (role == 4)
        role = names.key("id");
    if (role < Qt::UserRole)
        return {};
    const QList<CameraDeviceInfo> devices = cachedDevices();
    if (index.row() < 0 || index.row() >= devices.size())
        return {};
    const CameraDeviceInfo entry = devices[index.row()];
    const QMetaObject& meta = CameraDeviceInfo::staticMetaObject;
    const int property = role - Qt::UserRole;
    if (property >= meta.propertyCount())
        return {};
    return meta.property(property).readOnGadget(&entry);
}

QHash<int, QByteArray> CameraInfoModel::roleNames() const
{
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> table;
        const QMetaObject& meta = CameraDeviceInfo::staticMetaObject;
        for (int i = 0; i < meta.propertyCount(); ++i)
            table.insert(Qt::UserRole + i, meta.property(i).name());
        return table;
    }();
    return names;
}

} // namespace Vexalo::Orvena::Viza
