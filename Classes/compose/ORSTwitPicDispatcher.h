#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;
struct AppConfig;

// Sends one picture to the picture host that the "imageService" setting
// names, as a multipart form in the shape that host expects, and hands back
// the host's answer. The composers append the address between the answer's
// first "<mediaurl>" and "</mediaurl>" to the text they post.
//
// The upload runs asynchronously; uploadFinished() reports the answer. One
// upload at a time: a second one is refused while the first runs.
class ORSTwitPicDispatcher : public QObject
{
    Q_OBJECT

public:
    // The three body shapes, chosen by the endpoint's host.
    enum class Form {
        MediaOne, // the twipl web host: password before message, the file as "media1"
        MediaAfterPassword, // the fifth picture host: the same with the file as "media"
        MessageFirst, // any other host: message before password, the caller's file name
    };

    enum class Start {
        Started,
        Busy, // an upload is under way
        InsecureEndpoint, // the password would cross a network unencrypted; nothing was sent
    };

    static constexpr const char *kBoundary = "0xKhTmLbOuNdArY";
    static constexpr int kTimeoutMs = 21000;

    explicit ORSTwitPicDispatcher(QObject *parent = nullptr);
    ~ORSTwitPicDispatcher() override;

    // The upload address: the "imageService" setting, or the twitrpix upload
    // endpoint, which is then stored there.
    static QUrl endpoint();
    static QString defaultEndpoint(const AppConfig &config);
    static Form formForEndpoint(const QUrl &endpoint, const AppConfig &config);
    // The body of an upload, byte for byte.
    static QByteArray body(Form form, const QByteArray &data, const QString &username, const QString &password,
        const QString &filename, const QString &message);
    // The type the generic form declares for a file name.
    static QString contentTypeForFilename(const QString &filename);
    // The picture's address in a host's answer; empty when it has none.
    static QString mediaURLFromAnswer(const QString &answer);

    // Another address than the setting's, for this uploader (the developer
    // tool); an empty one goes back to the setting.
    void setEndpoint(const QUrl &endpoint) { m_endpoint = endpoint; }

    Start uploadData(const QByteArray &data, const QString &username, const QString &password, const QString &filename,
        const QString &message);
    bool isUploading() const { return !m_reply.isNull(); }
    // Ends the upload under way without a report.
    void cancel();

signals:
    // The host's answer as text, whatever its status; a null string when no
    // answer came (no network, time-out).
    void uploadFinished(const QString &answer);

private:
    QUrl m_endpoint;
    QPointer<QNetworkReply> m_reply;
};
