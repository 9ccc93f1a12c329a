#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

// The application's clipboard for screens that copy and paste text.
class Clipboard : public QObject
{
    Q_OBJECT
public:
    explicit Clipboard(QObject* parent = nullptr);
    ~Clipboard() override;

    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE QString text() const;
};

} // namespace Vexalo::Orvena::Viza
