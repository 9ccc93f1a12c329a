#pragma once
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::QtEx {

// The program's modal message boxes and file pickers go through here, so tests (and headless
// runs) answer them instead of a person.
struct MessageBoxRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // Always shown as plain text: some texts come from servers.
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Error texts the user may want to copy into a report.
    bool textSelectable = false;
};

using MessageBoxPresenter = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
using OpenFilePresenter = std::function<QString(const QString& caption, const QString& folder)>;
using OpenFolderPresenter = std::function<QString(const QString& caption, const QString& folder)>;
using SaveFileUrlPresenter = std::function<QUrl(const QString& caption, const QUrl& proposed)>;
using AboutQtPresenter = std::function<void()>;

// A null presenter restores the real dialogs.
void setMessageBoxPresenter(MessageBoxPresenter presenter);
void setOpenFilePresenter(OpenFilePresenter presenter);
void setOpenFolderPresenter(OpenFolderPresenter presenter);
void setSaveFileUrlPresenter(SaveFileUrlPresenter presenter);
void setAboutQtPresenter(AboutQtPresenter presenter);

// A modal box without parent window; the button the user chose.
QMessageBox::StandardButton showMessageBox(const MessageBoxRequest& request);
// One kind of notice whose box opens once control is back in the event loop, never inside the
// call that asked for it: errors reported from inside a servicing loop (a room's, driven by a
// timer) would otherwise hold that loop in the box's nested one until the box is closed. While
// its box waits or is open, further requests are logged and add no box of their own.
class DeferredMessageBox
{
public:
    // The box is dropped if context is gone before the event loop gets to it.
    void show(const MessageBoxRequest& request, const QObject* context = QCoreApplication::instance());

private:
    // Shared with the waiting call, which may outlive this notice's owner.
    std::shared_ptr<bool> busy = std::make_shared<bool>(false);
};

// The platform's file-open dialog without parent, with an optional name filter such as
// "Scene json Files (*.scene.json)"; empty when cancelled.
QString openFileName(const QString& caption, const QString& folder, const QString& filter = QString());
// The platform's folder dialog without parent, folders only; empty when cancelled.
QString openFolderName(const QString& caption, const QString& folder);
// The platform's file-save dialog without parent, starting at the proposed file (or in the
// proposed folder), with an optional name filter; any URL scheme may come back. A name chosen
// without one of the filter's endings gets the first ("take1" under "Motion JSON
// (*.motion3.json)" is "take1.motion3.json"); replacing a file that this makes is asked first.
// Empty when cancelled.
QUrl saveFileUrl(const QString& caption, const QUrl& proposed, const QString& filter = QString());
// The chosen file with the first of the filter's endings added, unless it has one of them.
QUrl withFilterEnding(const QUrl& chosen, const QString& filter);
// The toolkit's own box about Qt, modal, without parent window.
void showAboutQt();

} // namespace Vexalo::Orvena::QtEx
