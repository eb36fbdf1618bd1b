#pragma once

#include "RecordValue.h"
#include "ReplyParser.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <ostream>

// Readable failure messages for values.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.metaType().name() << " " << RecordValue::text(value).toStdString();
}

// Compact JSON of one parsed record (keys sorted), so that a test states a
// record's whole content, placement included, in one line.
inline QByteArray recordJson(const QVariant &record)
{
    return RecordValue::recordToJson(record.toMap());
}

inline QByteArray recordJson(const ReplyParseResult &result, qsizetype index)
{
    if (index >= result.records.size())
        return QByteArray("<no record ") + QByteArray::number(index) + '>';
    return recordJson(result.records.at(index));
}

inline ReplyParseResult parseFixture(const QString &name, ServiceRequestType request, ServiceResponseType response)
{
    return parseReply(TestEnvironment::readData(QStringLiteral("replies/") + name), request, response);
}
