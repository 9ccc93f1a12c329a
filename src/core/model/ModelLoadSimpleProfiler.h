#pragma once
#include <chrono>

#include <QString>

#include "framework/ChronoMetaType.h"
#include "framework/loading/ModelLoadProgress.h"

namespace Vexalo::Orvena::Viza {

// The progress object of one live-model load, named after what is read (a path, or
// "bytearray"). Listeners of the load manager follow the load through it.
class ModelLoadSimpleProfiler : public Framework::ModelLoadProgress
{
    Q_OBJECT
public:
    ModelLoadSimpleProfiler(const QString& name, QObject* parent = nullptr);
    ~ModelLoadSimpleProfiler() override;

    QString name() const { return m_name; }

signals:
    void message(const QString& text);
    void messageCompleted(const QString& text);
    void profileCompleted(std::chrono::microseconds elapsed);

private:
    QString m_name;
};

} // namespace Vexalo::Orvena::Viza
