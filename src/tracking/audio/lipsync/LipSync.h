#pragma once
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::LipSync {

struct Viseme
{
    QString name;
    float scale = 0.5f;
};

// A mouth output: the weight each viseme gives it (a viseme not in the hash weighs 0).
struct LipSyncOutput
{
    QString name;
    QHash<QString, float> weights;
};

struct LipSyncSettings
{
    float scale = 1.0f;        // gain on every sample
    float threshold = 0.01f;   // linear level at or below which the input is silent
    qint64 offDelayMSecs = 300; // from the last voiced frame until the mouth is closed
    float minimumWeight = 0.1f; // while voiced, lighter visemes are dropped
};

// Turns PCM chunks into mouth values through the viseme library: smooths the level, gates it,
// folds the fifteen visemes into silence, closed lips and five vowels, and computes
// "LipSyncMouthOpen" and "LipSyncMouthSpread". Also fits the five vowel scales from samples of
// each vowel. Frame times come from the tracking clock. GUI thread only.
class LipSync : public QObject
{
    Q_OBJECT
public:
    explicit LipSync(QObject* parent = nullptr);
    ~LipSync() override;

    void initialize(const QAudioFormat& format, qint64 bufferDurationUs);
    void reset();

    LipSyncSettings settings() const;
    // Non-finite fields keep their previous value, and a negative scale or off delay becomes 0,
    // each with a warning.
    void setSettings(const LipSyncSettings& settings);

    const QList<Viseme>& visemes() const;
    // Indexes outside 0 to 14 and scales that are negative or not finite are ignored.
    void setVisemeScale(int index, float scale);
    const QList<LipSyncOutput>& outputs() const;

    float outputValue(const QString& name) const;
    float visemeValue(const QString& name) const;
    float volume() const;

    void setSamplingVowel(const QString& visemeName);
    void clearSamplingVowel();
    void resetSamples();
    void applySamples();

    // The absolute folder libOVRLipSync.so is loaded from; the program's folder unless set.
    void setLibraryDirectory(const QString& directory);
    QString libraryDirectory() const;

public slots:
    void process(const QByteArray& data);

signals:
    void processed();
    void visemeScaleChanged(int index, float scale);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::LipSync
