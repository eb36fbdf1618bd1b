#pragma once

#include <QByteArrayView>

// Receives the events of a JSON text in document order. Texts arrive as the
// raw UTF-8 bytes of the body (not validated); numbers as their text.
class JsonEventHandler
{
public:
    virtual ~JsonEventHandler() = default;

    virtual void nullValue() = 0;
    virtual void booleanValue(bool value) = 0;
    virtual void numberValue(QByteArrayView text) = 0;
    virtual void stringValue(QByteArrayView text) = 0;
    virtual void mapKey(QByteArrayView key) = 0;
    virtual void startMap() = 0;
    virtual void endMap() = 0;
    virtual void startArray() = 0;
    virtual void endArray() = 0;
};
