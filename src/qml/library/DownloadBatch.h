#pragma once
#include <functional>

#include <QList>
#include <QUrl>

class QObject;

namespace Vexalo::Orvena::Viza {
class DownloadManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// Starts a batch of downloads for a library's "download all": PROGRESS gets the share done and
// FINISHED the end, only from this batch, through connections owned by OWNER that live exactly
// as long as the batch does. False, with nothing left connected, when the manager refuses the
// batch (another one is running).
bool startDownloadBatch(DownloadManager* downloads, QObject* owner, const QList<QUrl>& urls,
                        std::function<void(float)> progress, std::function<void()> finished);

} // namespace Vexalo::Orvena::Viza::Qml
