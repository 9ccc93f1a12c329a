#pragma once

#include <QFileDialog>
#include <QPointer>

class QListView;
class QPushButton;
class QTreeView;

namespace Vexalo::Orvena::QtEx {

// A file dialog that picks a file or a folder with one button: it starts as a folder chooser,
// follows the current entry between file and folder mode, and its accept button stays usable
// and accepts whatever is selected.
class FileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit FileDialog(QWidget* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void chooseClicked();

private:
    QPointer<QListView> listView;
    QPointer<QTreeView> treeView;
    QPointer<QPushButton> chooseButton;
};

} // namespace Vexalo::Orvena::QtEx
