#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "qml/effect/Effect.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

class EffectList;

// The effects of one scene window: the three targets of its scene, the list of presets and the
// preset commands (create, register, remove, apply, reset, download). While any target has an
// effect on, the scene renderer draws no background of its own: the background then reaches
// the picture only through the background target's effects.
class EffectContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::Effect* backgroundEffect READ backgroundEffect CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::Effect* modelEffect READ modelEffect CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::Effect* overallEffect READ overallEffect CONSTANT)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath NOTIFY imagePathChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(float progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool hasNewEffect READ hasNewEffect WRITE setHasNewEffect NOTIFY hasNewEffectChanged)

public:
    // Deeper folders are not searched for presets, so a link loop or a very deep tree ends.
    static constexpr int maxRegisterDepth = 32;

    EffectContext(VizaCore* core, quint64 id, QObject* parent = nullptr);
    ~EffectContext() override;

    // The window id (the scene id).
    quint64 id() const;

    QAbstractListModel* list() const;
    // The followed scene's targets; null once the scene is gone.
    Effect* backgroundEffect() const;
    Effect* modelEffect() const;
    Effect* overallEffect() const;

    QString fileName() const;
    // Always announced, also for the same name.
    void setFileName(const QString& name);
    QString imagePath() const;
    void setImagePath(const QString& path);
    bool busy() const;
    void setBusy(bool on);
    float progress() const;
    void setProgress(float value);
    bool hasNewEffect() const;
    // Stored in the settings (which announce it), then announced once more.
    void setHasNewEffect(bool on);

    // Whether a registered preset's file is named fileName (up to its first dot).
    Q_INVOKABLE bool existEffect() const;
    // Asks for one preset file and registers it.
    Q_INVOKABLE void registerEffect();
    // Asks for a folder and registers every preset of its tree.
    Q_INVOKABLE void registerEffects();
    Q_INVOKABLE void registerEffects(const QString& path);
    // Writes the current effects as the preset fileName, its icon cut from the picture
    // imagePath names (the crop as fractions of the picture).
    Q_INVOKABLE void createEffect(float cropX, float cropY, float cropW, float cropH);
    // Removes the preset whose effect.json the URL names.
    Q_INVOKABLE void unregisterEffect(const QString& urlString);
    // Applies the preset of row i to the targets as they are (the window resets them first).
    Q_INVOKABLE void loadEffect(int i);
    Q_INVOKABLE void resetAllEffect();
    Q_INVOKABLE void resetBackgroundEffect();
    Q_INVOKABLE void resetModelEffect();
    Q_INVOKABLE void resetOverallEffect();
    Q_INVOKABLE void downloadEffect(int index);
    Q_INVOKABLE void downloadAllEffects();
    Q_INVOKABLE void updateEffect(int index);

    // The document applied to the followed scene's targets.
    void applyEffectJson(const QJsonObject& document);
    // The top-level object of an effect document file; throws std::runtime_error "Failed to
    // open json file!" when the file cannot be opened.
    QJsonObject readEffectDocument(const QUrl& url) const;
    // Applies the first preset of that display name (scripts); nothing when none has it.
    void loadEffectByName(const QString& name);
    // The first entry whose download address is the URL, or -1.
    int indexOfDownloadUrl(const QUrl& url) const;

public slots:
    // Follows the targets' switches: the scene's own background goes off while any target is
    // on, and its last background comes back when none is.
    void updateSceneSepareate(bool separate);

signals:
    void fileNameChanged();
    void imagePathChanged();
    void testImageChanged();
    void hasNewEffectChanged();
    void busyChanged();
    void progressChanged();
    void presetAdded();
    void downloadProgress(int index, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(int index, bool success);

private:
    void resetList();
    void startDownload(int index, bool clearsNewFlag);
    void loadEffectFile(int i);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
