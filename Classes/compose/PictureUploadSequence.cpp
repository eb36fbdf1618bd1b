/*
 * Runs a chain of uploads through one dispatcher, made on first use. start() stores the
 * credentials and a picture callback, then next() sends picture m_index. Each uploadFinished
 * answer adds its address, moves the index on and calls next() again until the count is reached.
 * Reports are queued and carry the m_round they were made in, so a cancel() that bumps the round
 * silences any report still waiting. The password is cleared whenever a run ends.
 */
#include "PictureUploadSequence.h"

#include "ORSTwitPicDispatcher.h"

PictureUploadSequence::PictureUploadSequence(QObject *parent)
    : QObject(parent)
{
}

void PictureUploadSequence::start(int count, std::function<QByteArray(int)> picture, const QString &username,
    const QString &password, const QString &message)
{
    // A second start while one is running is ignored, not queued.
    if (m_running)
        return;
    if (!m_twitPicEngine) {
        m_twitPicEngine = new ORSTwitPicDispatcher(this);
        connect(m_twitPicEngine, &ORSTwitPicDispatcher::uploadFinished, this, [this](const QString &answer) {
            // An answer that arrives after cancel leaves the stopped run untouched.
            if (!m_running)
                return;
            const QString address = ORSTwitPicDispatcher::mediaURLFromAnswer(answer);
            if (!address.isEmpty())
                m_addresses.append(address);
            ++m_index;
            next();
        });
    }
    m_picture = std::move(picture);
    m_username = username;
    m_password = password;
    m_message = message;
    m_addresses.clear();
    m_count = count;
    m_index = 0;
    m_running = true;
    next();
}

void PictureUploadSequence::next()
{
    // A count of 0 finishes at once with an empty list.
    if (m_index >= m_count) {
        m_running = false;
        m_password.clear();
        // A cancel before the report comes takes it back.
        QMetaObject::invokeMethod(
            this,
            [this, addresses = m_addresses, round = m_round] {
                if (round == m_round)
                    emit finished(addresses);
            },
            Qt::QueuedConnection);
        return;
    }
    emit uploading(m_index + 1, m_count);
    const auto start = m_twitPicEngine->uploadData(
        m_picture(m_index), m_username, m_password, QString::fromLatin1(kFileName), m_message);
    if (start == ORSTwitPicDispatcher::Start::InsecureEndpoint) {
        m_running = false;
        m_password.clear();
        QMetaObject::invokeMethod(
            this,
            [this, round = m_round] {
                if (round == m_round)
                    emit refused();
            },
            Qt::QueuedConnection);
    }
}

void PictureUploadSequence::cancel()
{
    ++m_round;
    m_running = false;
    m_password.clear();
    if (m_twitPicEngine)
        m_twitPicEngine->cancel();
}
