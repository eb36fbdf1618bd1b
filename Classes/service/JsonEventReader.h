#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class JsonEventHandler;
struct yajl_handle_t;

// The event-driven JSON reader (yajl) behind the service replies: comments
// are not allowed, strings are not checked for valid UTF-8, and numbers are
// handed over as text. The handler must outlive the reader.
class JsonEventReader
{
public:
    struct Outcome
    {
        int status = 0; // the reader's status: 0 read so far, 2 syntax error
        QString message; // the reader's message for a syntax error
        bool failed() const { return status != 0; }
    };

    explicit JsonEventReader(JsonEventHandler &handler);
    ~JsonEventReader();

    JsonEventReader(const JsonEventReader &) = delete;
    JsonEventReader &operator=(const JsonEventReader &) = delete;

    // False when the reader could not be created.
    bool isValid() const { return m_handle != nullptr; }

    // Reads text as one piece. A text that merely ends early is no failure:
    // the end of input is deliberately not checked, so the events of
    // everything complete before the end have been handed over.
    Outcome read(QByteArrayView text);

private:
    struct HandleDeleter
    {
        void operator()(yajl_handle_t *handle) const;
    };
    std::unique_ptr<yajl_handle_t, HandleDeleter> m_handle;
};
