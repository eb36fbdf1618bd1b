#pragma once

#include "AccountScreen.h"

#include <QPointer>
#include <QString>

#include "ComposerServiceClient.h"
class LocationManager;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Edits one field of the own profile (the display name, the web address,
// the location or the description) and sends it with updateProfile(). Built
// like the tweet composer: a text view, a counter of the characters left
// ("%i/%i") and OK / Cancel; in the location mode a button appends the
// current position as "iPhone:LAT,LONG". The profile screen makes one and
// reuses it for every field, so the count of the last counting stays.
class ProfileEditController : public AccountScreen
{
    Q_OBJECT
public:
    explicit ProfileEditController(QWidget *parent = nullptr);
    ~ProfileEditController() override;

    // The field's character limit: "name" 20, "url" 100, "location" 30,
    // "description" 160, anything else 20.
    static int limitFor(const QString &mode);
    // The position text appended by the position button.
    static QString positionText(double latitude, double longitude);

    QString currentMode() const { return m_currentMode; }
    void setCurrentMode(const QString &mode) { m_currentMode = mode; }
    // A new client for the current account.
    void prepare();
    ComposerServiceClient *composerEngine() const { return m_composerEngine; }

    QPlainTextEdit *tweetView() const { return m_tweetView; }
    // Text placed by code, which is not counted until the next change.
    void setText(const QString &text);
    QString text() const;
    QLabel *limitLabel() const { return m_limitLabel; }
    QString limitLeft() const { return m_limitLeft; }
    int limitCount() const { return m_limitCount; }
    bool triedToSend() const { return m_triedToSend; }
    bool wideScreen() const { return m_wideScreen; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *locationGoButton() const { return m_locationGoButton; }

    // The source of the position, made when the view loads.
    LocationManager *mlm() const { return m_mlm; }

public slots:
    void sendTweet();
    void cancelCompose();
    void mapPicker();
    void textViewDidChange();
    void textViewDidEndEditing();
    void locationUpdated(double latitude, double longitude);
    void locationFailed();

public:
    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void count();
    int limit() const { return limitFor(m_currentMode); }

    QPointer<ComposerServiceClient> m_composerEngine;
    LocationManager *m_mlm = nullptr;
    QPlainTextEdit *m_tweetView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_limitLabel = nullptr;
    QString m_limitLeft;
    int m_limitCount = 0;
    bool m_wideScreen = false;
    bool m_updated = false;
    double m_latitude = 0;
    double m_longitude = 0;
    bool m_mapPickerIsClicked = false;
    bool m_triedToSend = false;
    QString m_currentMode;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_locationGoButton = nullptr;
};
