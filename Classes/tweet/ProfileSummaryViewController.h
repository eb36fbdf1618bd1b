#pragma once

#include "ViewController.h"

#include <QVariantMap>

class QTextBrowser;

// A plain page with what a user record says (names, location, description,
// web address, counts, the latest tweet). It stands in for the profile
// screen until that screen registers its opener.
class ProfileSummaryViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ProfileSummaryViewController(const QVariantMap &user, QWidget *parent = nullptr);

    // The user of a record of the shape a tag names: a status's "user", a
    // message's "sender", a search result's author, or a user record itself.
    static QVariantMap userOf(const QVariantMap &record, const QString &tag);
    // The page's text (HTML, every value escaped).
    static QString summaryHtml(const QVariantMap &user);

    QTextBrowser *textView() const { return m_text; }

protected:
    void loadView() override;

private:
    QVariantMap m_user;
    QTextBrowser *m_text = nullptr;
};
