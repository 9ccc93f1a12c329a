#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

#include "online/market/OrvenaApi.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
class OrvenaApiManager;
class OrvenaItemList;
}

namespace Vexalo::Orvena::Viza::Qml {

// The market panels' searches: one panel lists the market's models tagged for the program, the
// other its streaming assets. Each has its page, page count and busy flag; an answer counts only
// for the latest page its panel asked for.
class OrvenaApiContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* modelList READ modelList CONSTANT)
    Q_PROPERTY(QAbstractListModel* itemList READ itemList CONSTANT)
    Q_PROPERTY(QString modelKeyword READ modelKeyword CONSTANT)
    Q_PROPERTY(QString itemKeyword READ itemKeyword CONSTANT)
    Q_PROPERTY(bool modelBusy READ modelBusy NOTIFY modelBusyChanged)
    Q_PROPERTY(bool itemBusy READ itemBusy NOTIFY itemBusyChanged)
    Q_PROPERTY(qint64 modelCurrentPage READ modelCurrentPage NOTIFY modelCurrentPageChanged)
    Q_PROPERTY(qint64 itemCurrentPage READ itemCurrentPage NOTIFY itemCurrentPageChanged)
    Q_PROPERTY(qint64 modelTotalPages READ modelTotalPages NOTIFY modelTotalPagesChanged)
    Q_PROPERTY(qint64 itemTotalPages READ itemTotalPages NOTIFY itemTotalPagesChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The market web site, for its search page.
    Q_PROPERTY(QString marketWebUrl READ marketWebUrl CONSTANT)
public:
    explicit OrvenaApiContext(VizaCore* core, QObject* parent = nullptr);
    ~OrvenaApiContext() override;

    VizaCore* liveCore() const;
    QAbstractListModel* modelList() const;
    QAbstractListModel* itemList() const;
    QString modelKeyword() const { return QStringLiteral("#orvenaVIZA"); }
    QString itemKeyword() const { return QStringLiteral("#配信素材"); }
    bool modelBusy() const { return m_modelBusy; }
    bool itemBusy() const { return m_itemBusy; }
    qint64 modelCurrentPage() const { return m_modelCurrentPage; }
    qint64 itemCurrentPage() const { return m_itemCurrentPage; }
    qint64 modelTotalPages() const { return m_modelTotalPages; }
    qint64 itemTotalPages() const { return m_itemTotalPages; }
    QString error() const { return m_error; }
    QString marketWebUrl() const;

    Q_INVOKABLE void requestCustom() const;
    Q_INVOKABLE void requestSearch(const QString& keyword, int page);
    Q_INVOKABLE void requestSearch(const QString& keyword);

signals:
    void modelBusyChanged();
    void itemBusyChanged();
    void modelCurrentPageChanged();
    void itemCurrentPageChanged();
    void modelTotalPagesChanged();
    void itemTotalPagesChanged();
    void errorChanged();
    void errorOccurred(const QString& error);

private:
    void onResponse(const OrvenaApi::Response& response);
    void onError(const QString& error);

    QPointer<VizaCore> core;
    QPointer<OrvenaApiManager> manager;
    QPointer<OrvenaItemList> models;
    QPointer<OrvenaItemList> items;
    bool m_modelBusy = false;
    bool m_itemBusy = false;
    qint64 m_modelCurrentPage = 0;
    qint64 m_itemCurrentPage = 0;
    qint64 m_modelTotalPages = 10;
    qint64 m_itemTotalPages = 10;
    QString m_error = QStringLiteral("NoError");
    qint64 requestedModelPage = 0;
    qint64 requestedItemPage = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
