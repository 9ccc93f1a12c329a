#include "script/ScriptDialogs.h"

#include <QDialog>
#include <QErrorMessage>

#include "script/ScriptWatchdog.h"

namespace Vexalo::Orvena::Framework {

namespace {
ScriptDialogRunner& runner()
{
    static ScriptDialogRunner seam;
    return seam;
}
ScriptDialogShown& shown()
{
    static ScriptDialogShown seam;
    return seam;
}
} // namespace

void setScriptDialogSeam(ScriptDialogRunner run, ScriptDialogShown show)
{
    runner() = std::move(run);
    shown() = std::move(show);
}

int runScriptDialog(QDialog* dialog)
{
    const ScriptWatchdog::Pause pause;
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}

void showScriptDialog(QDialog* dialog)
{
    // An error message shows itself with its text.
    if (!qobject_cast<QErrorMessage*>(dialog))
        dialog->open();
    if (shown())
        shown()(dialog);
}

} // namespace Vexalo::Orvena::Framework
