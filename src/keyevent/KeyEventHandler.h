#pragma once
#include <QObject>

namespace Vexalo::Orvena::KeyEvent {

// A source of key and mouse-button reports for the hotkeys. The key is a Qt key code without
// modifier bits or one of the mouse-button codes; the event, where there is one, is valid only
// during the emission.
class KeyEventHandler : public QObject
{
    Q_OBJECT
public:
    explicit KeyEventHandler(QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool on);

signals:
    void keyPressed(Qt::Key key, QEvent* event = nullptr);
    void keyReleased(Qt::Key key, QEvent* event = nullptr);
    void nativeEventStarted();
    void enabledChanged(bool enabled);

private:
    bool m_enabled = false;
};

} // namespace Vexalo::Orvena::KeyEvent
