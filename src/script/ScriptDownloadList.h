#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QHash>
#include <QString>

namespace Vexalo::Orvena::Viza {

class VizaCore;

// One official script the user can download: its name (also its file name), its text in
// Base64, the SHA-256 of the text, its descriptions by language, the kind of folder it is meant
// for and its version.
struct ScriptDownloadInfo
{
    QString scriptName;
    QString downloadPath;
    QString hash;
    QHash<QString, QString> descriptions;
    QString target;
    QString version;
};

// The official scripts of the catalogue, as the script window lists them; the description is
// the one of the user's language.
class ScriptDownloadList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { scriptName = Qt::UserRole, downloadPath, description, target, version, None };
    Q_ENUM(Role)

    explicit ScriptDownloadList(VizaCore* core, QObject* parent = nullptr);
    ~ScriptDownloadList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool append(const ScriptDownloadInfo& info);
    void clear();
    // An empty item outside the rows.
    ScriptDownloadInfo at(int row) const;
    // A change of the language refreshes every row's description.
    void connectSettings();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
