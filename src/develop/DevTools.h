#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {

// The developer tools window object. At most one is open; the program reaches it through a
// guarded pointer, so a closed window reads as null instead of dangling.
class DevTools : public QObject
{
    Q_OBJECT
public:
    explicit DevTools(QObject* parent = nullptr);
    ~DevTools() override;

    // The open developer tools, or null; null until one is made. GUI thread only.
    static DevTools* current();
    static void setCurrent(DevTools* devTools);
};

} // namespace Vexalo::Orvena::Viza
