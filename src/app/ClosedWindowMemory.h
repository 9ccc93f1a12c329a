#pragma once
#include <QObject>

class QWindow;

namespace Vexalo::Orvena::Viza {

// A closed window gives back the memory its drawing holds. Windows are made once and only hidden
// when closed, so every window a user had opened kept its scene graph, its textures and glyph
// caches, and its own graphics context with the software renderer's buffers behind it. While it
// lives, each Qt Quick window other than a scene window is set to release all of that when it
// hides (its scene graph and graphics are made again when it shows), and the heap's freed pages
// go back to the system once the window is hidden. Scene windows keep theirs: their stage and
// outputs draw also while they are covered.
class ClosedWindowMemory : public QObject
{
public:
    // Watches the application's windows; works only with a GUI application.
    explicit ClosedWindowMemory(QObject* parent = nullptr);
    ~ClosedWindowMemory() override;

    // Scene windows, whose objectName begins with "RootWindow", keep their graphics.
    static bool releasesWhenHidden(const QWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Vexalo::Orvena::Viza
