#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The program's main routine: everything from the application object to the end of the event
// loop and back. Its result is the process exit code: 0 normal end, 2 a standard exception, 3
// any other exception (both reset the settings), 4 another instance runs, 5 a null main context,
// 6 a quit signal ended it without the orderly shutdown (its GUI thread was stuck, or a second
// signal came).
int runApplication(int argc, char** argv);

// Where "running.lock" lies: its presence at start means the previous run did not quit.
QString runningLockPath();
// Where the lock that keeps a second instance out lies; it goes with the process that holds it.
QString instanceLockPath();

} // namespace Vexalo::Orvena::Viza
