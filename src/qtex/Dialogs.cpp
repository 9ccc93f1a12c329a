#include "qtex/Dialogs.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace Vexalo::Orvena::QtEx {

namespace {

MessageBoxPresenter& messageBoxPresenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

OpenFilePresenter& openFilePresenter()
{
    static OpenFilePresenter presenter;
    return presenter;
}

OpenFolderPresenter& openFolderPresenter()
{
    static OpenFolderPresenter presenter;
    return presenter;
}

// Where a dialog opens: the folder or file given, or the nearest folder above it that exists.
// Given a path that does not exist, the dialog takes its last part for the file's name (a
// missing Desktop folder is offered as the file "Desktop").
QString existingStart(const QString& folder)
{
    if (folder.isEmpty() || QFileInfo::exists(folder))
        return folder;
    QString path = QFileInfo(folder).absolutePath();
    while (!QFileInfo(path).isDir() && QFileInfo(path).absolutePath() != path)
        path = QFileInfo(path).absolutePath();
    return path;
}

SaveFileUrlPresenter& saveFileUrlPresenter()
{
    static SaveFileUrlPresenter presenter;
    return presenter;
}

AboutQtPresenter& aboutQtPresenter()
{
    static AboutQtPresenter presenter;
    return presenter;
}

} // namespace

void setAboutQtPresenter(AboutQtPresenter presenter)
{
    aboutQtPresenter() = std::move(presenter);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    messageBoxPresenter() = std::move(presenter);
}

void setOpenFilePresenter(OpenFilePresenter presenter)
{
    openFilePresenter() = std::move(presenter);
}

void setOpenFolderPresenter(OpenFolderPresenter presenter)
{
    openFolderPresenter() = std::move(presenter);
}

void setSaveFileUrlPresenter(SaveFileUrlPresenter presenter)
{
    saveFileUrlPresenter() = std::move(presenter);
}

QMessageBox::StandardButton showMessageBox(const MessageBoxRequest& request)
{
    if (messageBoxPresenter())
        return messageBoxPresenter()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons);
    box.setTextFormat(Qt::PlainText);
    if (request.textSelectable)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void DeferredMessageBox::show(const MessageBoxRequest& request, const QObject* context)
{
    if (*busy) {
        qWarning().noquote() << "[Dialogs] not shown while an earlier box waits or is open:" << request.text;
        return;
    }
    *busy = true;
    QTimer::singleShot(0, context, [request, busy = busy] {
        showMessageBox(request);
        *busy = false;
    });
}

QString openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    if (openFilePresenter())
        return openFilePresenter()(caption, folder);
    return QFileDialog::getOpenFileName(nullptr, caption, existingStart(folder), filter);
}

QString openFolderName(const QString& caption, const QString& folder)
{
    if (openFolderPresenter())
        return openFolderPresenter()(caption, folder);
    return QFileDialog::getExistingDirectory(nullptr, caption, existingStart(folder), QFileDialog::ShowDirsOnly);
}

QUrl saveFileUrl(const QString& caption, const QUrl& proposed, const QString& filter)
{
    if (saveFileUrlPresenter())
        return saveFileUrlPresenter()(caption, proposed);
    return QFileDialog::getSaveFileUrl(nullptr, caption, proposed, filter);
}

void showAboutQt()
{
    if (aboutQtPresenter()) {
        aboutQtPresenter()();
        return;
    }
    QMessageBox::aboutQt(nullptr);
}

} // namespace Vexalo::Orvena::QtEx
