/*
 * Implements the shared part of the record assemblers: deliver stamps a finished record with the
 * request type, passes it to the callback if one is set, then keeps it until takeRecords hands the
 * list over.
 */
#include "RecordAssembler.h"

#include "RecordKeys.h"

RecordAssembler::RecordAssembler(ServiceRequestType requestType)
    : m_requestType(requestType)
{
}

RecordAssembler::~RecordAssembler() = default;

void RecordAssembler::setRecordCallback(RecordCallback callback)
{
    m_callback = std::move(callback);
}

QVariantList RecordAssembler::takeRecords()
{
    // The list is emptied, so a second call returns nothing.
    return std::exchange(m_records, {});
}

void RecordAssembler::stamp(QVariantMap &record) const
{
    record.insert(RecordKeys::sourceApiRequestType(), qint64(m_requestType));
}

void RecordAssembler::deliver(QVariantMap &&record)
{
    stamp(record);
    if (m_callback)
        m_callback(record);
    m_records.append(QVariant(record));
}
