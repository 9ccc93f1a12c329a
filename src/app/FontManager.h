#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// The fonts the program's screens use.
class FontManager : public QObject
{
    Q_OBJECT
public:
    explicit FontManager(QObject* parent = nullptr);
    ~FontManager() override;
};

} // namespace Vexalo::Orvena::Viza
