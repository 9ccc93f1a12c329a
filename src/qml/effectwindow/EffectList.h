#pragma once
#include <QAbstractListModel>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The effect presets the settings keep (local ones and the official catalogue's), row i being
// entry i. The effect context resets it when the entries change.
class EffectList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        FileNameRole = Qt::UserRole,
        JsonPathRole,
        IconRole,
        LocalRole,
        NewestRole,
        NewVersionRole,
    };

    explicit EffectList(VizaCore* core, QObject* parent = nullptr);
    ~EffectList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Role 0 answers as the display name.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A whole-model reset, for the context's announcements.
    void reset();

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
