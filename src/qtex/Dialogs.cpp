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

// The file endings that a name filter such as "Motion JSON (*.motion3.json)" asks for, first
// to last (".motion3.json"); filters are separated by ";;", and their patterns stand inside the
// last brackets. A pattern that is no plain ending ("*", "*.*", "data?.json") asks for none.
QStringList filterEndings(const QString& filter)
{
    QStringList endings;
    for (const QString& one : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const qsizetype open = one.lastIndexOf(QLatin1Char('('));
        const qsizetype close = one.lastIndexOf(QLatin1Char(')'));
        const QString patterns = open >= 0 && close > open ? one.mid(open + 1, close - open - 1) : one;
        for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString ending = pattern.mid(1);
            if (pattern.startsWith(QLatin1String("*.")) && ending.size() > 1 && !ending.contains(QLatin1Char('*')) &&
                !ending.contains(QLatin1Char('?')) && !ending.contains(QLatin1Char('[')))
                endings.append(ending);
        }
    }
    return endings;
}

// The real dialog: it starts in the proposed folder, or beside the proposed file with its name
// filled in, and adds the filter's first ending to a name typed without one.
QUrl askSaveFileUrl(const QString& caption, const QUrl& proposed, const QString& filter, const QString& ending)
{
    QFileDialog dialog(nullptr, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!ending.isEmpty())
        dialog.setDefaultSuffix(ending.mid(1));
    if (proposed.isLocalFile()) {
        const QString path = proposed.toLocalFile();
        if (QFileInfo(path).isDir()) {
            dialog.setDirectory(path);
        } else {
            dialog.setDirectory(existingStart(QFileInfo(path).absolutePath()));
            dialog.selectFile(QFileInfo(path).fileName());
        }
    } else if (!proposed.isEmpty()) {
        dialog.setDirectoryUrl(proposed);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls().value(0);
}

} // namespace

QUrl withFilterEnding(const QUrl& chosen, const QString& filter)
{
    const QStringList endings = filterEndings(filter);
    if (endings.isEmpty() || chosen.isEmpty())
        return chosen;
    const QString path = chosen.isLocalFile() ? chosen.toLocalFile() : chosen.path();
    const QString name = QFileInfo(path).fileName();
    for (const QString& ending : endings) {
        if (name.endsWith(ending, Qt::CaseInsensitive) && name.size() > ending.size())
            return chosen;
    }
    if (name.isEmpty())
        return chosen;
    if (chosen.isLocalFile())
        return QUrl::fromLocalFile(path + endings.first());
    QUrl completed = chosen;
    completed.setPath(chosen.path() + endings.first());
    return completed;
}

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
    const QStringList endings = filterEndings(filter);
    const QUrl chosen = saveFileUrlPresenter() ? saveFileUrlPresenter()(caption, proposed)
                                               : askSaveFileUrl(caption, proposed, filter, endings.value(0));
    const QUrl completed = withFilterEnding(chosen, filter);
    // A name typed with another ending ("my.take") gets the filter's as well; the dialog asked
    // about replacing the file it was given, not about the one that name now makes.
    if (completed != chosen && completed.isLocalFile() && QFileInfo::exists(completed.toLocalFile())) {
        MessageBoxRequest question;
        question.icon = QMessageBox::Question;
        question.title = caption;
        question.text =
            QCoreApplication::translate("Vexalo::Orvena::QtEx::Dialogs", "「%1」は既にあります。\n置き換えますか？")
                .arg(QFileInfo(completed.toLocalFile()).fileName());
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        if (showMessageBox(question) != QMessageBox::Yes)
            return {};
    }
    return completed;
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
