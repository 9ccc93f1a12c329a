#pragma once
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// The model's pose: groups of alternative parts of which one shows at a time.
class Pose : public QObject
{
    Q_OBJECT

public:
    Pose(ModelData* data, QObject* parentModel);
    ~Pose() override;

    void load(const QByteArray& bytes);

private:
    ModelData* d;
};

} // namespace Vexalo::Orvena::Framework
