#pragma once

#include "ServiceTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// Builds records from the events of one reply. Each kind of reply has its own
// placement rules; this base keeps the finished records and stamps each with
// the number of the request that fetched it.
class RecordAssembler
{
public:
    using RecordCallback = std::function<void(const QVariantMap &record)>;

    explicit RecordAssembler(ServiceRequestType requestType);
    virtual ~RecordAssembler();

    RecordAssembler(const RecordAssembler &) = delete;
    RecordAssembler &operator=(const RecordAssembler &) = delete;

    virtual void startDictionaryWithKey(const QString &key) = 0;
    virtual void endDictionary() = 0;
    virtual void startArrayWithKey(const QString &key) = 0;
    virtual void endArray() = 0;
    virtual void addValue(const QVariant &value, const QString &key) = 0;

    // Called with each record as soon as it is complete, before the list of
    // all records is handed over.
    void setRecordCallback(RecordCallback callback);

    QVariantList takeRecords();

protected:
    // Adds "source_api_request_type" and appends the record.
    void deliver(QVariantMap &&record);
    // Adds "source_api_request_type" to a record that stays open.
    void stamp(QVariantMap &record) const;

private:
    ServiceRequestType m_requestType;
    QVariantList m_records;
    RecordCallback m_callback;
};
