#pragma once
#include <memory>

#include <QByteArray>
#include <QMatrix4x4>
#include <QObject>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
}

namespace Vexalo::Orvena::Viza {

// The hub of a co-streaming session. Outside a room it receives nothing; this build joins none.
class CollaborationManager : public QObject
{
    Q_OBJECT
public:
    CollaborationManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                         QObject* parent = nullptr);
    ~CollaborationManager() override;

signals:
    void vexaloModelReceived(int userNo, const QByteArray& zipData, const QMatrix4x4& matrix);
    void itemReceived(int userNo, int itemLinkId, const QByteArray& zipData, const QMatrix4x4& matrix);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
