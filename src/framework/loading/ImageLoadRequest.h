#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

// Where an image item comes from; the first field set decides.
class ImageLoadRequest : public QObject
{
    Q_OBJECT

public:
    explicit ImageLoadRequest(QObject* parent = nullptr);
    ~ImageLoadRequest() override;

    enum Type
    {
        None = 0,
        File = 1,
        Dir = 2,
        ZipData = 3,
        ZipPath = 4,
    };

    // File, Dir, ZipData, ZipPath: the first of filePath, dirPath, zipData, zipPath that is
    // not empty; None when nothing is set.
    int type() const;

    QString filePath;  // one picture file, still or animated
    QString dirPath;   // a folder whose pictures form the item
    QByteArray zipData; // an archive in memory
    QString zipPath;   // an archive file
};

} // namespace Vexalo::Orvena::Framework
