#include "qtex/FileDialog.h"

#include <QEvent>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

#include "qtex/FileFilterProxyModel.h"

namespace Vexalo::Orvena::QtEx {
namespace {

QString plainText(const QPushButton* button) { return button->text().remove(QLatin1Char('&')).toLower(); }

} // namespace

FileDialog::FileDialog(QWidget* parent) : QFileDialog(parent, QString(), QString(), QString())
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::Directory);

    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (plainText(button).contains(QLatin1String("open"))) {
            chooseButton = button;
            break;
        }
    }
    if (!chooseButton) {
        for (QPushButton* button : buttons) {
            if (plainText(button).contains(QLatin1String("choose"))) {
                chooseButton = button;
                break;
            }
        }
    }
    // A translated dialog stays a plain folder chooser.
    if (!chooseButton)
        return;

    chooseButton->installEventFilter(this);
    disconnect(chooseButton, &QPushButton::clicked, nullptr, nullptr);
    connect(chooseButton, &QPushButton::clicked, this, &FileDialog::chooseClicked);

    listView = findChild<QListView*>(QStringLiteral("listView"));
    if (listView)
        listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeView = findChild<QTreeView*>();
    if (treeView)
        treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* proxy = new FileFilterProxyModel;
    proxy->setParent(this);
    setProxyModel(proxy);

    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        const QFileInfo info(path);
        if (info.isFile())
            setFileMode(QFileDialog::ExistingFile);
        else if (info.isDir())
            setFileMode(QFileDialog::Directory);
    });
}

void FileDialog::chooseClicked() { QDialog::accept(); }

bool FileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::EnabledChange && !button->isEnabled())
            button->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
}

} // namespace Vexalo::Orvena::QtEx
