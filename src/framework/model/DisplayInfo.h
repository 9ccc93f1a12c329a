#pragma once
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// The model's display information (.cdi3.json): names and groups of parameters and parts.
class DisplayInfo : public QObject
{
    Q_OBJECT

public:
    DisplayInfo(ModelData* data, QObject* parentModel);
    ~DisplayInfo() override;

    // Throws std::runtime_error when the bytes are no JSON document; the model then has no
    // display information.
    void load(const QByteArray& bytes);

private:
    ModelData* d;
};

} // namespace Vexalo::Orvena::Framework
