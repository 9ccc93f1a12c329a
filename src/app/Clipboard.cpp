#include "app/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Vexalo::Orvena::Viza {

Clipboard::Clipboard(QObject* parent)
    : QObject(parent)
{
}

Clipboard::~Clipboard() = default;

void Clipboard::setText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString Clipboard::text() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace Vexalo::Orvena::Viza
