#pragma once
#include <memory>

#include "online/stt/BaseSubtitleBackend.h"

namespace Vexalo::Orvena::Viza {

// Keeps the caption in a plain text file a broadcasting program shows: exactly the caption's
// UTF-8 bytes, rewritten through one open handle.
class FileSubtitleBackend : public BaseSubtitleBackend
{
    Q_OBJECT
public:
    explicit FileSubtitleBackend(QObject* parent = nullptr);
    ~FileSubtitleBackend() override;

    QString backendName() const override;
    // The old file keeps its last caption; the new one is opened by the next start or write.
    void setFilePath(const QString& path);
    QString filePath() const;

protected:
    bool writeText(const QString& text) override;
    void onStarted() override;
    void onStopped() override;

private:
    // The message in the user's language, with the file's path.
    void reportError(const char* text);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
