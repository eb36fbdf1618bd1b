/*
 * Implements CredentialBackend on QtKeychain by running each asynchronous job to its end while the
 * caller waits. read, write and remove each build a job for the service given at construction,
 * wait for it in runJob, and map its error through resultOf to Ok, NotFound or Failed with a
 * message. Each call can block for up to 15 seconds.
 */
#include "KeychainCredentialBackend.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <utility>

namespace {

// QtKeychain jobs are asynchronous; the store's callers expect an answer, so
// each job runs in a short local loop that ignores user input meanwhile.
void runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // If the keyring never answers, the loop ends anyway and the caller reads the job as it
    // stands.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    job.start();
    // Clicks and keys are held back, not discarded, until the wait is over.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

CredentialBackend::Result resultOf(const QKeychain::Job &job, QString *error)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return CredentialBackend::Result::Ok;
    case QKeychain::EntryNotFound:
        return CredentialBackend::Result::NotFound;
    // error may be null; the message is then dropped.
    default:
        if (error)
            *error = job.errorString();
        return CredentialBackend::Result::Failed;
    }
}

} // namespace

KeychainCredentialBackend::KeychainCredentialBackend(QString service)
    : m_service(std::move(service))
{
}

bool KeychainCredentialBackend::isAvailable(const QString &service)
{
    QKeychain::ReadPasswordJob job(service);
    // This key is not expected to exist, so NotFound is the usual answer from a working service.
    job.setKey(QStringLiteral("availability-probe"));
    runJob(job);
    switch (job.error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    // A refusal still proves that a service answered.
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return true;
    default:
        return false;
    }
}

CredentialBackend::Result KeychainCredentialBackend::read(const QString &key, QString *value, QString *error)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runJob(job);
    const Result result = resultOf(job, error);
    // value is written only on Ok; on NotFound the caller's string is left untouched.
    if (result == Result::Ok && value)
        *value = job.textData();
    return result;
}

CredentialBackend::Result KeychainCredentialBackend::write(const QString &key, const QString &value, QString *error)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    runJob(job);
    return resultOf(job, error);
}

CredentialBackend::Result KeychainCredentialBackend::remove(const QString &key, QString *error)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runJob(job);
    const Result result = resultOf(job, error);
    // Removing a missing entry counts as success, so repeated removes agree.
    return result == Result::NotFound ? Result::Ok : result;
}

QString KeychainCredentialBackend::name() const
{
    return QStringLiteral("system keyring");
}
