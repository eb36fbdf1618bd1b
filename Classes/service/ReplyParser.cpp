/*
 * Turns a reply body into records. The response type chooses an assembler; bodies shorter than
 * minimumJsonBody are answered directly with at most one record, while longer ones are streamed
 * through a JsonEventReader whose events a ReplyEventRouter forwards to that assembler. Whatever
 * records were completed are returned, together with the reader's failure when there is one.
 */
#include "ReplyParser.h"

#include "CursoredUserAssembler.h"
#include "JsonEventReader.h"
#include "MessageAssembler.h"
#include "RecordKeys.h"
#include "ReplyEventRouter.h"
#include "SearchAssembler.h"
#include "StatusAssembler.h"
#include "UserAssembler.h"

#include <memory>

namespace {

// Bodies shorter than this are answers of a word ("true", "[]", "\"ok\"")
// rather than objects, and are read without the JSON reader.
constexpr qsizetype minimumJsonBody = 6;

std::unique_ptr<RecordAssembler> assemblerFor(ServiceResponseType responseType, ServiceRequestType requestType)
{
    // Plural and singular response types share an assembler, since each record is delivered the
    // same way whether the reply holds one or many.
    switch (responseType) {
    case ResponseStatuses:
    case ResponseStatus:
        return std::make_unique<StatusAssembler>(requestType);
    case ResponseUsers:
    case ResponseUser:
        return std::make_unique<UserAssembler>(requestType);
    case ResponseMessages:
    case ResponseMessage:
        return std::make_unique<MessageAssembler>(requestType);
    case ResponseSearch:
        return std::make_unique<SearchAssembler>(requestType);
    case ResponseCursoredUsers:
        return std::make_unique<CursoredUserAssembler>(requestType);
    }
    // Any other response type gets no assembler, which parseReply reads as no records and no
    // failure.
    return nullptr;
}

QVariantList shortBodyRecords(
    const QByteArray &body, ServiceRequestType requestType, const RecordAssembler::RecordCallback &onRecord)
{
    const QString text = QString::fromUtf8(body);
    // An empty array yields no record at all, not an empty one.
    if (text == QLatin1String("[]"))
        return {};
    QVariantMap record;
    if (text == QLatin1String("\"ok\""))
        record.insert(RecordKeys::ok(), true);
    else
        record.insert(RecordKeys::friends(), text == QLatin1String("true"));
    // Stamped by hand with the same key RecordAssembler::stamp uses, because these records bypass
    // the assembler.
    record.insert(RecordKeys::sourceApiRequestType(), qint64(requestType));
    if (onRecord)
        onRecord(record);
    return {QVariant(record)};
}

} // namespace

ReplyParseResult parseReply(const QByteArray &body, ServiceRequestType requestType, ServiceResponseType responseType,
    const RecordAssembler::RecordCallback &onRecord)
{
    ReplyParseResult result;
    // The assembler is chosen before the length test, so a response type without one yields
    // nothing even for a short body.
    const std::unique_ptr<RecordAssembler> assembler = assemblerFor(responseType, requestType);
    if (!assembler)
        return result;
    // "false" is 5 bytes and takes this path; "[1,2]" is also 5 bytes, so it is read as a
    // friendship answer too.
    if (body.size() < minimumJsonBody) {
        result.records = shortBodyRecords(body, requestType, onRecord);
        return result;
    }

    assembler->setRecordCallback(onRecord);
    // The router keeps a reference to the assembler; declaring it after the assembler ends its
    // life first.
    ReplyEventRouter router(*assembler);
    JsonEventReader reader(router);
    // A reader that could not be set up gives no records and no failure.
    if (!reader.isValid())
        return result;
    const JsonEventReader::Outcome outcome = reader.read(body);
    // Records completed before the syntax error are still returned below, next to the failure.
    if (outcome.failed()) {
        result.failure
            = ServiceError{QStringLiteral("YAJL"), outcome.status, {{QStringLiteral("errorMessage"), outcome.message}}};
    }
    result.records = assembler->takeRecords();
    return result;
}
