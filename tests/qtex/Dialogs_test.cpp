#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "qtex/Dialogs.h"

using namespace Vexalo::Orvena;

namespace {

// The real box of a yes-or-no question, shut without either button: by its window's close
// button or by Escape. Callers that act only on Yes rely on what it answers then.
TEST(MessageBox, AQuestionShutWithoutAChoiceAnswersNo)
{
    QtEx::setMessageBoxPresenter({});
    struct Case
    {
        const char* way;
        void (*shut)(QWidget* box);
    };
    const Case cases[] = {
        {"closed", [](QWidget* box) { box->close(); }},
        {"Escape", [](QWidget* box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        bool shut = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* box : QApplication::topLevelWidgets()) {
                if (!shut && qobject_cast<QMessageBox*>(box) && box->isVisible()) {
                    shut = true;
                    c.shut(box);
                }
            }
        });
        poll.start(10);
        QtEx::MessageBoxRequest question;
        question.icon = QMessageBox::Question;
        question.text = QStringLiteral("Open it?");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        EXPECT_EQ(QtEx::showMessageBox(question), QMessageBox::No);
        EXPECT_TRUE(shut);
    }
}

} // namespace
