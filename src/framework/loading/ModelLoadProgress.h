#pragma once
#include <cstddef>

#include <QList>
#include <QObject>
#include <QString>

#include "framework/loading/FileErrorInfo.h"

namespace Vexalo::Orvena::Framework {

struct ModelFiles;
struct VizaSettingsDocument;

// Watches one model load: a signal per file read, the bytes read against the bytes
// expected, and a record of every optional file that failed. The caller owns it.
class ModelLoadProgress : public QObject
{
    Q_OBJECT

public:
    explicit ModelLoadProgress(QObject* parent = nullptr);
    ~ModelLoadProgress() override;

    quint64 loadedBytes() const { return m_loadedBytes; }
    quint64 totalBytes() const { return m_totalBytes; }
    const QList<Vexalo::Morvex::Framework::Ex::FileErrorInfo>& failures() const { return m_failures; }

    // The fraction read, 1 while nothing is expected; above 1 when files grew meanwhile.
    float percentage() const;
    void addFailure(const QString& path, Vexalo::Morvex::Framework::Ex::FileErrorType error,
                    Vexalo::Morvex::Framework::Ex::FileType file);
    // Expects the model's files named by its .model3.json (replacing what was expected).
    void setModelJsonSizes(const QString& home, const ModelFiles& files);
    // Expects the files the live settings name as well.
    void addVizaJsonSizes(const QString& home, const VizaSettingsDocument& document);

signals:
    void fileLoaded(QString path, std::size_t size);
    void modelJsonLoaded(QString path, std::size_t size);
    void mocLoaded(QString path, std::size_t size);
    void textureLoaded(QString path, std::size_t size);
    void physicsJsonLoaded(QString path, std::size_t size);
    void poseJsonLoaded(QString path, std::size_t size);
    void cdiJsonLoaded(QString path, std::size_t size);
    void userDataJsonLoaded(QString path, std::size_t size);
    void motionJsonLoaded(QString path, std::size_t size);
    void vizaMotionJsonLoaded(QString path, std::size_t size);
    void expressionJsonLoaded(QString path, std::size_t size);
    void vizaExpressionJsonLoaded(QString path, std::size_t size);
    void rizadeZizaJsonLoaded(QString path, std::size_t size);
    void vizaJsonLoaded(QString path, std::size_t size);
    void iconLoaded(QString path, std::size_t size);
    void scriptLoaded(QString path, std::size_t size);
    void optionFileLoadFailed(QString path);
    // The fraction read, kept within 0 to 1 for whoever shows it.
    void progressValueChanged(float percentage);
    void completed();

private:
    void emitProgress();

    quint64 m_loadedBytes = 0;
    quint64 m_totalBytes = 0;
    QList<Vexalo::Morvex::Framework::Ex::FileErrorInfo> m_failures;
};

} // namespace Vexalo::Orvena::Framework
