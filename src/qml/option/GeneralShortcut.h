#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The application-wide shortcuts as QML hears them: each fires its signal when the user presses
// its key. Only the screenshot shortcut exists so far.
class GeneralShortcut : public QObject
{
    Q_OBJECT
public:
    explicit GeneralShortcut(VizaCore* core, QObject* parent = nullptr);
    ~GeneralShortcut() override;

signals:
    void screenshotExecuted();
};

} // namespace Vexalo::Orvena::Viza::Qml
