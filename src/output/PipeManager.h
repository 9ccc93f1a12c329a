#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// The picture output of one scene window to the streaming program's plug-in.
class PipeManager : public QObject
{
    Q_OBJECT
public:
    explicit PipeManager(qint64 sceneId, QObject* parent = nullptr);
    ~PipeManager() override;

    qint64 sceneId() const;

private:
    qint64 m_sceneId;
};

} // namespace Vexalo::Orvena::Viza
