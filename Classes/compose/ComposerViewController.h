#pragma once

#include "ComposerScreen.h"

// The tweet composer: a new post, a reply (with the id of the status it
// answers) or a retweet's text, posted with its pictures' addresses and,
// with "geotagging" on, with the position of this machine; with "location"
// on as well, the account's profile location follows the post.
//
// Opening orders: the shell presents it, then prepare(), then startup(). A
// reply or retweet: present, startup(), set the text, prepare(),
// textViewDidChange(), setInReply(), setReplyID(). A link: present,
// tweetFromWeb(), prepare(). prepare() is called exactly once.
class ComposerViewController : public ComposerScreen
{
    Q_OBJECT

public:
    explicit ComposerViewController(QWidget *parent = nullptr);

    // Clears inReply and raises the keyboard.
    void startup() override;
    // The client and the sign-in check; then the draft, if any, joins the
    // text.
    void prepare();
    // The text becomes `text`; the keyboard comes up.
    void tweetFromWeb(const QString &text);

    bool inReply() const { return m_inReply; }
    void setInReply(bool inReply) { m_inReply = inReply; }
    QString replyID() const { return m_replyID; }
    void setReplyID(const QString &replyId) { m_replyID = replyId; }

    ComposerServiceClient *composerEngine() const { return engine(); }
    bool geotagging() const { return m_geotagging; }
    bool location() const { return m_location; }
    bool mapPickerIsClicked() const { return m_mapPickerIsClicked; }
    bool triedToSend() const { return m_triedToSend; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

protected:
    void viewDidLoad() override;
    void sendNow() override;
    void postSucceeded() override;
    void sendWillStart() override;
    void sendFailed() override;
    LocationManager *locationManagerForMapLink() override;
    void positionArrived(const QGeoCoordinate &position) override;
    void positionFailed() override;
    bool keepsPickerDuringVideo() const override { return false; }
    // After the post went out, a failed profile update still closes the
    // screen: sending the text again would post it twice.
    void requestFailed(const QString &identifier, const ServiceError &error) override;

private:
    // A request that could not even be formed fails like one refused.
    void sent(const QString &identifier);

    bool m_inReply = false;
    QString m_replyID;
    bool m_geotagging = false;
    bool m_location = false;
    bool m_mapPickerIsClicked = false;
    bool m_triedToSend = false;
    // The post waits for a position to carry.
    bool m_waitingForFix = false;
    bool m_posted = false;
    double m_latitude = 0;
    double m_longitude = 0;
};
