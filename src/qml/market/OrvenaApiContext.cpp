#include "qml/market/OrvenaApiContext.h"

#include <QDebug>

#include "core/VizaCore.h"
#include "online/market/OrvenaApiManager.h"
#include "qml/market/OrvenaItemList.h"

namespace Vexalo::Orvena::Viza::Qml {

OrvenaApiContext::OrvenaApiContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
    , manager(core ? core->marketApiManager() : nullptr)
    , models(new OrvenaItemList(this))
    , items(new OrvenaItemList(this))
{
    if (OrvenaApiManager* m = manager) {
        connect(m, &OrvenaApiManager::responseReceived, this, &OrvenaApiContext::onResponse);
        connect(m, &OrvenaApiManager::errorOccurred, this, &OrvenaApiContext::onError);
    }
}

OrvenaApiContext::~OrvenaApiContext() = default;

VizaCore* OrvenaApiContext::liveCore() const
{
    return core;
}

QAbstractListModel* OrvenaApiContext::modelList() const
{
    return models;
}

QAbstractListModel* OrvenaApiContext::itemList() const
{
    return items;
}

QString OrvenaApiContext::marketWebUrl() const
{
    return OrvenaApi::webUrl().toString();
}

void OrvenaApiContext::requestCustom() const
{
    OrvenaApi::SearchParameters parameters;
    parameters.keyword = QStringLiteral(" ");
    if (OrvenaApiManager* m = manager)
        m->requestCustom(parameters);
}

void OrvenaApiContext::requestSearch(const QString& keyword)
{
    requestSearch(keyword, 1);
}

void OrvenaApiContext::requestSearch(const QString& keyword, int page)
{
    OrvenaApi::SearchParameters parameters;
    parameters.keyword = keyword;
    parameters.pageNum = page;
    if (keyword == modelKeyword()) {
        if (m_modelBusy)
            return;
        m_modelBusy = true;
        emit modelBusyChanged();
        requestedModelPage = page;
        parameters.category = OrvenaApi::Category::Vexalo;
    } else if (keyword == itemKeyword()) {
        if (m_itemBusy)
            return;
        m_itemBusy = true;
        emit itemBusyChanged();
        requestedItemPage = page;
    } else {
        qWarning() << "Invalid keyword" << keyword;
    }
    if (OrvenaApiManager* m = manager)
        m->requestSearch(parameters);
}

void OrvenaApiContext::onResponse(const OrvenaApi::Response& response)
{
    m_error = QStringLiteral("NoError");
    emit errorChanged();
    const QString keyword = response.query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded);
    const bool model = keyword == modelKeyword();
    if (!model && keyword != itemKeyword()) {
        qWarning() << "Invalid keyword" << keyword;
        return;
    }
    // Pages count from 1: an answer without one (a body that is no JSON object, or one without
    // its pagination) can never match a request and would leave the panel searching for good.
    if (response.pagination.page < 1) {
        qWarning() << "Unreadable market answer" << response.requestId;
        onError(QStringLiteral("UnknownContentError"));
        return;
    }
    const qint64 requested = model ? requestedModelPage : requestedItemPage;
    if (response.pagination.page != requested) {
        qDebug() << "Skip response (old request)" << response.requestId;
        return;
    }
    if (model) {
        models->setItems(response.data);
        m_modelCurrentPage = response.pagination.page;
        m_modelTotalPages = response.pagination.totalPages;
        m_modelBusy = false;
        emit modelCurrentPageChanged();
        emit modelTotalPagesChanged();
        emit modelBusyChanged();
    } else {
        items->setItems(response.data);
        m_itemCurrentPage = response.pagination.page;
        m_itemTotalPages = response.pagination.totalPages;
        m_itemBusy = false;
        emit itemCurrentPageChanged();
        emit itemTotalPagesChanged();
        emit itemBusyChanged();
    }
}

void OrvenaApiContext::onError(const QString& error)
{
    m_error = error;
    emit errorChanged();
    // The error carries no request, so neither panel's page can be trusted.
    models->setItems({});
    m_modelBusy = false;
    emit modelBusyChanged();
    items->setItems({});
    m_itemBusy = false;
    emit itemBusyChanged();
    emit errorOccurred(error);
}

} // namespace Vexalo::Orvena::Viza::Qml
