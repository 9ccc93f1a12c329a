#include "qml/library/DownloadBatch.h"

#include <QObject>

#include "online/content/DownloadManager.h"

namespace Vexalo::Orvena::Viza::Qml {

bool startDownloadBatch(DownloadManager* downloads, QObject* owner, const QList<QUrl>& urls,
                        std::function<void(float)> progress, std::function<void()> finished)
{
    auto* batch = new QObject(owner);
    QObject::connect(downloads, &DownloadManager::batchProgress, batch, [progress](int completed, int total) {
        progress(total > 0 ? float(completed) / float(total) : 0.0f);
    });
    QObject::connect(downloads, &DownloadManager::batchFinished, batch, [finished, batch] {
        finished();
        batch->deleteLater();
    });
    if (!downloads->downloadBatch(urls)) {
        // Gone at once, so the running batch's signals never reach this one's connections.
        delete batch;
        return false;
    }
    return true;
}

} // namespace Vexalo::Orvena::Viza::Qml
