#include "actions/SceneAction.h"

namespace Vexalo::Orvena::Viza {

SceneAction::SceneAction(HotkeysManager* hotkeys, const QString& fileName, const QString& path, QObject* parent)
    : HotkeyAction(hotkeys, parent, false)
    , m_fileName(fileName)
    , m_path(path)
{
}

SceneAction::~SceneAction() = default;

void SceneAction::setDisplayName(const QString& name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit displayNameChanged(name);
}

} // namespace Vexalo::Orvena::Viza
