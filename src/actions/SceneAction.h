#pragma once
#include <QString>

#include "actions/HotkeyAction.h"

namespace Vexalo::Orvena::Viza {

// The hotkey action of one saved scene file. It connects nothing itself: the scene manager sets
// its display name, key and background flag from the file and handles its triggered().
class SceneAction : public HotkeyAction
{
    Q_OBJECT
public:
    // A scene can never be applied from a mouse button.
    SceneAction(HotkeysManager* hotkeys, const QString& fileName, const QString& path, QObject* parent);
    ~SceneAction() override;

    // The file name, ".scene.json" included.
    QString fileName() const { return m_fileName; }
    // The absolute path: what names the action everywhere.
    QString path() const { return m_path; }
    // Empty when the file names none.
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name);

signals:
    void displayNameChanged(const QString& name);

private:
    QString m_fileName;
    QString m_path;
    QString m_displayName;
};

} // namespace Vexalo::Orvena::Viza
