#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

// What one model load reads: a .model3.json in a folder, a folder alone, or a .zip archive
// given by path or in memory. Its kind follows from the field that is filled.
class ModelLoadRequest : public QObject
{
    Q_OBJECT

public:
    enum LoadType {
        Invalid = 0,
        MocAndTexture = 1,
        MocAndTexturePath = 2,
        ModelJson = 3,
        ModelJsonPath = 4,
        Zip = 5,
        ZipPath = 6,
        Dir = 7,
    };
    Q_ENUM(LoadType)

    ModelLoadRequest() = default;
    ~ModelLoadRequest() override;

    // In the order the loader tests them.
    LoadType type() const;

    // The model folder; every relative path of the model is resolved against it.
    QString path;
    // The .model3.json's name in that folder.
    QString modelJsonPath;
    QByteArray zipData;
    QString zipPath;
    // Of several .viza.json files in the model's folder, the one to take (a file name); the
    // first by name when empty or not there.
    QString vizaJsonName;
};

} // namespace Vexalo::Orvena::Framework
