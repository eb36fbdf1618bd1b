#pragma once

#include "RecordAssembler.h"
#include "ServiceTypes.h"

#include <QByteArray>
#include <QVariantList>

#include <optional>

struct ReplyParseResult
{
    std::optional<ServiceError> failure; // domain "YAJL", code = reader status, details {"errorMessage": text}
    QVariantList records; // each a QVariantMap, each carrying "source_api_request_type"
};

// Runs the assembler chosen by the response type over the whole body and
// returns the records completed, with the reader's failure when the body holds
// a syntax error. A body that ends early is no failure. A response type with
// no assembler gives no records and no failure. onRecord, when set, receives
// each record as soon as it is complete.
ReplyParseResult parseReply(const QByteArray &body, ServiceRequestType requestType, ServiceResponseType responseType,
    const RecordAssembler::RecordCallback &onRecord = {});
