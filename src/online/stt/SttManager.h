#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;

// Speech recognition: the installed recogniser model, its language and its preloading. This
// build finds no installed model and downloads none.
class SttManager : public QObject
{
    Q_OBJECT
public:
    SttManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~SttManager() override;

    bool hasModel() const;
    static bool isSupported();
    QString language() const;
    bool isModelLoaded() const;

    void preload();
    void releaseModel();

public slots:
    void setLanguage(const QString& uiLanguageCode);

signals:
    void modelPresenceChanged();

private:
    QPointer<QNetworkAccessManager> networkManager;
    QString languageCode;
    bool loaded = false;
};

// The settings keep the recogniser's options across runs.
void bindSttManagerToSettings(Settings* settings, SttManager* stt);

} // namespace Vexalo::Orvena::Viza
