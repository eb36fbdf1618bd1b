// Input: one selector byte choosing the response type (and so the
// assembler), then the reply body. Checks what every reply must give: each
// record a map stamped with the request type, a failure only of the JSON
// reader, and records that can be written out as JSON.
#include "RecordValue.h"
#include "ReplyParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

const ServiceResponseType responseTypes[] = {
    ResponseStatuses,
    ResponseStatus,
    ResponseUsers,
    ResponseUser,
    ResponseMessages,
    ResponseMessage,
    ResponseSearch,
    ServiceResponseType(6),
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ServiceResponseType response = responseTypes[data[0] % std::size(responseTypes)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    qsizetype handedOver = 0;
    const ReplyParseResult result
        = parseReply(body, RequestMentions, response, [&handedOver](const QVariantMap &) { ++handedOver; });

    check(handedOver == result.records.size());
    if (result.failure) {
        check(result.failure->domain == QLatin1String("YAJL"));
        check(result.failure->details.contains(QStringLiteral("errorMessage")));
    }
    if (response == ServiceResponseType(6))
        check(result.records.isEmpty() && !result.failure);
    for (const QVariant &record : result.records) {
        check(record.metaType() == QMetaType::fromType<QVariantMap>());
        const QVariantMap map = record.toMap();
        check(RecordValue::int64(map.value(QStringLiteral("source_api_request_type"))) == RequestMentions);
        check(!RecordValue::recordToJson(map).isEmpty());
    }
    return 0;
}
