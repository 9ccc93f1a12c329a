#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

// Sets the application-wide default font of every window and QML item, so the interface looks
// the same whatever fonts the system has.
class FontManager : public QObject
{
    Q_OBJECT
public:
    // Selects "Noto Sans JP".
    explicit FontManager(QObject* parent = nullptr);
    ~FontManager() override;

    // Makes the family the application's default font; the compiled-in faces of "Noto Sans JP"
    // are registered first. Another family is left to the system's font matching.
    void setFont(const QString& family);
};

} // namespace Vexalo::Orvena::Viza
