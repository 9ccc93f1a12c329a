#include "qtex/TextEditWindow.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QSaveFile>

#include "qtex/TextEdit.h"

namespace Vexalo::Orvena::QtEx {

TextEditWindow::TextEditWindow(const QString& path) : path(path)
{
    textEdit = new TextEdit;
    setCentralWidget(textEdit);
    resize(600, 600);
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("save"), this, &TextEditWindow::save);
    file->addAction(QStringLiteral("exit"), this, &QWidget::close);
    setMenuBar(bar);
    if (!path.isEmpty()) {
        QFile input(path);
        if (input.open(QIODevice::ReadOnly))
            textEdit->setPlainText(QString::fromUtf8(input.readAll()));
    }
}

bool TextEditWindow::save()
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qWarning() << "Path not found." << path;
        return false;
    }
    // Written beside the file and moved over it, so a failed write leaves the old text whole.
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly)) {
        qWarning() << "Failed to write" << path;
        return false;
    }
    const QByteArray bytes = textEdit ? textEdit->toPlainText().toUtf8() : QByteArray();
    if (output.write(bytes) != bytes.size() || !output.commit()) {
        qWarning() << "Failed to write" << path;
        return false;
    }
    qDebug() << "save";
    return true;
}

} // namespace Vexalo::Orvena::QtEx
