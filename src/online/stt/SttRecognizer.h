#pragma once
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Stt {

Q_NAMESPACE

// Why a model could not be loaded.
enum Error {
    NoError = 0,
    ModelDirNotFound = 2,
    ModelFilesNotFound = 3,
    RecognizerCreateFailed = 4,
};
Q_ENUM_NS(Error)

// Turns one finished utterance (16 kHz mono float) into text with the offline recogniser of the
// speech library. It lives on the speech manager's worker thread and is reached only by queued
// calls; every library handle stays on that thread.
class SttRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit SttRecognizer(QObject* parent = nullptr);
    ~SttRecognizer() override;

    static bool isAvailable();

signals:
    void textRecognized(QString text);
    void errorOccurred(Vexalo::Orvena::Stt::Error error);
    void initialized(bool success);

public slots:
    bool initialize(QString modelDir);
    void setLanguage(QString language);
    void process(std::vector<float> samples);
    void release();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Stt

Q_DECLARE_METATYPE(std::vector<float>)
