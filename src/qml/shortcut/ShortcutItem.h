#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class HotkeyAction;
}

namespace Vexalo::Orvena::Viza::Qml {

// What QML sees of one action's hotkey: its key as text, whether it also works while the
// program is in the background, and whether another hotkey has the same key. It keeps nothing
// of its own: every read and write goes to the action's trigger, whose changes it passes on.
// Once the action is gone it reads empty and false and ignores writes.
class ShortcutItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyCombinationChanged)
    Q_PROPERTY(bool backgroundEnabled READ backgroundEnabled WRITE setBackgroundEnabled NOTIFY backgroundEnabledChanged)
    Q_PROPERTY(bool duplicate READ duplicate NOTIFY duplicateChanged)
public:
    ShortcutItem(HotkeyAction* action, QObject* parent);
    ~ShortcutItem() override;

    // The trigger's own text for its combination; empty for no key.
    QString key() const;
    // Parsed by the trigger; the empty text clears the key.
    void setKey(const QString& text);
    bool backgroundEnabled() const;
    void setBackgroundEnabled(bool enabled);
    // No key is a combination of its own, so an empty key can be a duplicate too; screens warn
    // only for a non-empty one.
    bool duplicate() const;

signals:
    void keyCombinationChanged();
    void backgroundEnabledChanged();
    void duplicateChanged();

private:
    QPointer<HotkeyAction> m_action;
};

} // namespace Vexalo::Orvena::Viza::Qml
