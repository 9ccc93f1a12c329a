#pragma once
#include <QObject>

namespace Vexalo::Orvena::ModelUploader {

// The client of the file storage API through which collaboration splits model files up and
// down. This build makes no request.
class FileApiManager : public QObject
{
    Q_OBJECT
public:
    explicit FileApiManager(QObject* parent = nullptr);
    ~FileApiManager() override;
};

} // namespace Vexalo::Orvena::ModelUploader
