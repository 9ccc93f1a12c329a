#pragma once
#include <array>
#include <memory>

#include <QByteArrayView>
#include <QHash>
#include <QMatrix4x4>
#include <QObject>
#include <QString>
#include <QStringList>

#include "tracking/mobile/MobileIndex.h"
#include "tracking/mobile/ModelTransferRequest.h"

namespace Vexalo::Orvena::Viza {

using BlendShapeWeights = std::array<float, Mobile::Index::blendShapes>;
using CalculatedParameters = std::array<float, Mobile::Index::parameters>;

// One phone as the program sees it, whatever carries its messages: what the phone tells about
// itself, and each of its messages turned into a signal.
class MobileConnection : public QObject
{
    Q_OBJECT
public:
    // Phone user names are shown on screens and stored with calibrations; longer ones are cut.
    static constexpr int maxNameLength = 128;

    explicit MobileConnection(QObject* parent = nullptr);
    ~MobileConnection() override;

    int majorVersion() const;
    int minorVersion() const;
    QString name() const;
    QString uuid() const;

    // Decodes one phone message and emits what it carries. Empty bytes do nothing. Throws
    // std::logic_error for a message it cannot take; the version is stored first all the same.
    void handleMessage(QByteArrayView bytes);

    virtual int kind() const = 0;
    virtual QString address() const = 0;
    virtual void sendCameraReset() = 0;
    virtual void sendModelData(const Vexalo::Orvena::Viza::ModelTransferRequest& request) = 0;

signals:
    void projectionMatrixReceived(const QMatrix4x4& matrix);
    void viewMatrixReceived(const QMatrix4x4& matrix);
    void poseMatrixReceived(const QMatrix4x4& matrix);
    void blendShapesReceived(const Vexalo::Orvena::Viza::BlendShapeWeights& weights);
    void parametersReceived(const Vexalo::Orvena::Viza::CalculatedParameters& values);
    void faceFoundReceived(bool found);
    void pushed(const QStringList& keys);
    void released(const QStringList& keys);
    void clicked(const QStringList& keys);
    void checked(const QHash<QString, bool>& states);
    void valueChanged(const QHash<QString, float>& values);
    void userNameReceived(const QString& name);
    void nameChanged(const QString& name);
    void modelSendCompleted(const QString& modelPath);
    void modelSendFailed(const QString& modelPath, const QString& error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
