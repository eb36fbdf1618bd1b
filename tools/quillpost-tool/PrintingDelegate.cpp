/*
 * Implements the client's callbacks by writing one line per callback to the given stream, with
 * record lists printed as JSON lines after a header. A failed request or OAuth connection sets a
 * flag that is never cleared. connectionFinished emits finished, which the call command uses to
 * end its wait. The token data given at construction is handed back for any user name; new token
 * data is only reported.
 */
#include "PrintingDelegate.h"

#include "RecordValue.h"

#include <QTextStream>

PrintingDelegate::PrintingDelegate(QTextStream &out, const QString &tokenData)
    : m_out(out)
    , m_tokenData(tokenData)
{
}

void PrintingDelegate::requestFailed(const QString &identifier, const ServiceError &error)
{
    // The flag is never reset, so one failed request marks the whole run as failed.
    m_failed = true;
    m_out << "requestFailed " << identifier << ' ' << error.description() << Qt::endl;
}

void PrintingDelegate::requestSucceeded(const QString &identifier)
{
    m_out << "requestSucceeded " << identifier << Qt::endl;
}

void PrintingDelegate::connectionFinished(const QString &identifier)
{
    m_out << "connectionFinished " << identifier << Qt::endl;
    // finished is emitted after the line is written, so the line is out before the call command's
    // wait ends.
    emit finished();
}

void PrintingDelegate::printRecords(const char *callback, const QVariantList &records, const QString &identifier)
{
    // Writes a header of callback name, identifier and record count, then one JSON line per
    // record. An empty list prints only the header, with a count of 0.
    m_out << callback << ' ' << identifier << ' ' << records.size() << Qt::endl;
    for (const QVariant &record : records)
        m_out << RecordValue::recordToJson(record.toMap()) << Qt::endl;
}

void PrintingDelegate::searchResultsReceived(const QVariantList &records, const QString &identifier)
{
    printRecords("searchResultsReceived", records, identifier);
}

void PrintingDelegate::userInfoReceived(const QVariantList &records, const QString &identifier)
{
    printRecords("userInfoReceived", records, identifier);
}

void PrintingDelegate::directMessagesReceived(const QVariantList &records, const QString &identifier)
{
    printRecords("directMessagesReceived", records, identifier);
}

void PrintingDelegate::statusesReceived(const QVariantList &records, const QString &identifier)
{
    printRecords("statusesReceived", records, identifier);
}

QString PrintingDelegate::cachedTwitterOAuthDataForUsername(const QString &)
{
    // Ignores the user name, so every account gets the same token data: whatever the call command
    // passed in.
    return m_tokenData;
}

void PrintingDelegate::storeCachedTwitterOAuthData(const QString &data, const QString &username)
{
    // The received data is not kept, only reported, and empty data is reported as cleared.
    m_out << (data.isEmpty() ? "token data cleared for " : "token data received for ") << username << Qt::endl;
}

void PrintingDelegate::twitterOAuthConnectionFailedWithData(const ServiceError &error)
{
    m_failed = true;
    m_out << "twitterOAuthConnectionFailedWithData " << error.description() << Qt::endl;
}
