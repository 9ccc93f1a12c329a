#pragma once
#include <functional>

class QDialog;

namespace Vexalo::Orvena::Framework {

// How the dialogs scripts open reach the user. The program shows them; tests put their own in
// place, which answer a dialog by driving it (setting its value, accepting or rejecting it).
// A modal dialog's answer is its result code.
using ScriptDialogRunner = std::function<int(QDialog* dialog)>;
// Told of a dialog that was shown without waiting (a message or error box).
using ScriptDialogShown = std::function<void(QDialog* dialog)>;

// Null functions restore the real dialogs.
void setScriptDialogSeam(ScriptDialogRunner runner, ScriptDialogShown shown);

// Runs the dialog modally; the script that opened it waits meanwhile, and its time does not
// count against the watchdog's limit.
int runScriptDialog(QDialog* dialog);
// Shows the dialog and returns at once.
void showScriptDialog(QDialog* dialog);

} // namespace Vexalo::Orvena::Framework
