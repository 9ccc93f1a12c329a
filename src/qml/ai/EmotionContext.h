#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class EmotionAnalyzer;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// What the AI screens see of the emotion analysis: its switch, its status as the status's key
// name, and fetching or cancelling the model. Without the analyzer it reads empty and does
// nothing.
class EmotionContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The local server is this build's stand-in: its download fetches no real model.
    Q_PROPERTY(bool serverStandIn READ serverStandIn NOTIFY serverStandInChanged)
public:
    explicit EmotionContext(VizaCore* core, QObject* parent = nullptr);
    ~EmotionContext() override;

    bool enabled() const;
    void setEnabled(bool enabled);
    // "NotInstalled", "Downloading", "Installed", "DownloadError" or "RuntimeError".
    QString status() const;
    bool serverStandIn() const;

    Q_INVOKABLE void downloadModel();
    Q_INVOKABLE void cancelDownload();

signals:
    void enabledChanged();
    void statusChanged();
    void serverStandInChanged();

private:
    QPointer<EmotionAnalyzer> analyzer;
};

} // namespace Vexalo::Orvena::Viza::Qml
