#pragma once

#include "ComposerScreen.h"

// The direct-message composer: one message to one user, with the same
// count, draft, pictures, video, map link and shortening as the tweet
// composer. Opening order: setReceiverName(), present, prepareTo() with the
// same name, then startup().
class DRComposerViewController : public ComposerScreen
{
    Q_OBJECT

public:
    explicit DRComposerViewController(QWidget *parent = nullptr);

    QString receiverName() const { return m_receiverName; }
    void setReceiverName(const QString &name) { m_receiverName = name; }
    // The client, the sign-in check, the recipient and the title "To: NAME".
    void prepareTo(const QString &screenName);
    // Nothing: the draft came back when the view was made.
    void prepare() {}
    // Raises the keyboard.
    void startup() override;

    // The recipient, kept until the screen closes so that a second send
    // after a failure still has one.
    QString toUsername() const { return m_toUsername; }
    ComposerServiceClient *drComposerEngine() const { return engine(); }

protected:
    void viewDidLoad() override;
    void sendNow() override;
    void postSucceeded() override;
    LocationManager *locationManagerForMapLink() override;
    void positionArrived(const QGeoCoordinate &position) override;
    bool keepsPickerDuringVideo() const override { return true; }

private:
    QString m_toUsername;
    QString m_receiverName;
};
