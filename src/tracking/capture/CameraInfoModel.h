#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QList>

#include "tracking/capture/CameraDeviceInfo.h"

namespace Vexalo::Orvena::Viza {

// The video input devices of the machine, as one process-wide list that is enumerated at
// most every 500 ms. Users of the list never see the program's own virtual camera.
class CameraInfoModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CameraInfoModel(QObject* parent = nullptr);
    ~CameraInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static void refresh();
    static QList<CameraDeviceInfo> devices();
    static int indexOf(const QString& id);
    static CameraDeviceInfo deviceInfo(const QString& id);

    // The clock of the 500 ms interval, in milliseconds (tests step it); null restores the
    // monotonic clock. The next query after a change enumerates again.
    static void setClock(std::function<qint64()> clock);
};

} // namespace Vexalo::Orvena::Viza
