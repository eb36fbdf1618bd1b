#pragma once

#include <stdexcept>
#include <string>

// A refused request: the status and the message of the error reply.
class ApiFailure : public std::runtime_error
{
public:
    ApiFailure(int status, const std::string &message)
        : std::runtime_error(message)
        , m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};
