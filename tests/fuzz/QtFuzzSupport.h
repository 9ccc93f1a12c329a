#pragma once
// What the harnesses over the program's own layers share: a Qt application for the picture
// plug-ins, no log output (a bounded run would spend its time writing every load's lines),
// and the model framework started without messages.
#include <QCoreApplication>
#include <QtGlobal>

#include "framework/FrameworkStartup.h"
#include "sdk/framework/MorvexFramework.h"

namespace fuzz {

inline void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void quietApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler(dropMessage);
}

inline void startQuietFramework()
{
    Vexalo::Orvena::Framework::startFramework(
        nullptr,
        Vexalo::Morvex::Framework::MorvexFrameworkOption{nullptr, Vexalo::Morvex::Framework::MorvexLogLevel_Silent});
}

} // namespace fuzz
