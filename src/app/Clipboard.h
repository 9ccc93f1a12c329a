#pragma once
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Viza {

// The application's own clipboard for one copied live-settings document. It never touches the
// system clipboard, so nothing leaks to other programs and nothing outlives the process.
class Clipboard : public QObject
{
    Q_OBJECT
public:
    explicit Clipboard(QObject* parent = nullptr);
    ~Clipboard() override;

    QByteArray vizaJson() const;
    // Emits vizaJsonChanged only when the bytes differ from those stored.
    void setVizaJson(const QByteArray& json);

signals:
    void vizaJsonChanged();

private:
    QByteArray stored;
};

} // namespace Vexalo::Orvena::Viza
