/*
 * Bridges yajl's C callbacks to a JsonEventHandler. The handler's address is the callback context,
 * and each trampoline forwards one event and returns 1 so parsing goes on. read() feeds the whole
 * text in one yajl_parse call and turns an error status into a trimmed message.
 */
#include "JsonEventReader.h"

#include "JsonEventHandler.h"

#include <yajl/yajl_parse.h>

namespace {

JsonEventHandler &handlerOf(void *context)
{
    return *static_cast<JsonEventHandler *>(context);
}

QByteArrayView viewOf(const unsigned char *text, size_t length)
{
    // yajl passes text as unsigned bytes; the view points at yajl's bytes and makes no copy.
    return QByteArrayView(reinterpret_cast<const char *>(text), qsizetype(length));
}

int onNull(void *context)
{
    handlerOf(context).nullValue();
    // Returning 0 from any callback would make yajl stop with a cancelled status.
    return 1;
}

int onBoolean(void *context, int value)
{
    handlerOf(context).booleanValue(value != 0);
    return 1;
}

int onNumber(void *context, const char *text, size_t length)
{
    handlerOf(context).numberValue(QByteArrayView(text, qsizetype(length)));
    return 1;
}

int onString(void *context, const unsigned char *text, size_t length)
{
    handlerOf(context).stringValue(viewOf(text, length));
    return 1;
}

int onMapKey(void *context, const unsigned char *text, size_t length)
{
    handlerOf(context).mapKey(viewOf(text, length));
    return 1;
}

int onStartMap(void *context)
{
    handlerOf(context).startMap();
    return 1;
}

int onEndMap(void *context)
{
    handlerOf(context).endMap();
    return 1;
}

int onStartArray(void *context)
{
    handlerOf(context).startArray();
    return 1;
}

int onEndArray(void *context)
{
    handlerOf(context).endArray();
    return 1;
}

// With a number callback set, yajl hands every number over as text and never
// calls the integer and double callbacks.
const yajl_callbacks callbacks = {
    onNull,
    onBoolean,
    nullptr,
    nullptr,
    onNumber,
    onString,
    onStartMap,
    onMapKey,
    onEndMap,
    onStartArray,
    onEndArray,
};

} // namespace

void JsonEventReader::HandleDeleter::operator()(yajl_handle_t *handle) const
{
    yajl_free(handle);
}

JsonEventReader::JsonEventReader(JsonEventHandler &handler)
    : m_handle(yajl_alloc(&callbacks, nullptr, &handler))
{
    // A failed allocation leaves the handle null; isValid() reports it, and read() then returns a
    // default outcome with status 0.
    if (!m_handle)
        return;
    yajl_config(m_handle.get(), yajl_allow_comments, 0);
    // Strings reach the handler unchecked, so invalid UTF-8 does not stop the read.
    yajl_config(m_handle.get(), yajl_dont_validate_strings, 1);
}

JsonEventReader::~JsonEventReader() = default;

JsonEventReader::Outcome JsonEventReader::read(QByteArrayView text)
{
    Outcome outcome;
    if (!m_handle)
        return outcome;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    // The handle keeps its parse state between calls, so a second read continues the same text
    // rather than starting a new one.
    const yajl_status status = yajl_parse(m_handle.get(), bytes, size_t(text.size()));
    outcome.status = int(status);
    if (status == yajl_status_error) {
        // Verbose 0: the message names the error without quoting the surrounding text.
        unsigned char *message = yajl_get_error(m_handle.get(), 0, bytes, size_t(text.size()));
        outcome.message = QString::fromUtf8(reinterpret_cast<const char *>(message)).trimmed();
        yajl_free_error(m_handle.get(), message);
    }
    return outcome;
}
