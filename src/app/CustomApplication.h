#pragma once
#include <QApplication>

namespace Vexalo::Orvena::Viza {

// The program's application object. An exception that escapes the handling of an event ends
// the process with a fatal message that names the exception, the event and the receiver, so
// the failure is in the log before the process goes.
class CustomApplication : public QApplication
{
    Q_OBJECT
public:
    CustomApplication(int& argc, char** argv);
    ~CustomApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace Vexalo::Orvena::Viza
