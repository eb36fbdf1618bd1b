/*
 * Builds a read-only HTML summary of a user record. userOf pulls the user out of a record
 * according to its tag, and summaryHtml turns that user into escaped HTML with only the fields
 * that have text. loadView places the HTML in a text browser that follows no links. The
 * constructor keeps the user map and titles the page by its screen name.
 */
#include "ProfileSummaryViewController.h"

#include "RecordValue.h"
#include "TweetTextLinker.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A missing key and a value that RecordValue marks as null both give an empty string, so callers
// only need to test isEmpty.
QString field(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() && !RecordValue::isNull(value) ? RecordValue::text(value) : QString();
}

} // namespace

ProfileSummaryViewController::ProfileSummaryViewController(const QVariantMap &user, QWidget *parent)
    : ViewController(parent)
    , m_user(user)
{
    const QString name = field(user, "screen_name");
    // With no screen name the title falls back to "Profile"; otherwise a name such as "jack" gives
    // "@jack".
    setTitle(name.isEmpty() ? tr("Profile") : QLatin1Char('@') + name);
}

QVariantMap ProfileSummaryViewController::userOf(const QVariantMap &record, const QString &tag)
{
    if (tag == QLatin1String("friends"))
        return record;
    // A missing or non-map "sender" converts to an empty map, which yields a page with no rows.
    if (tag == QLatin1String("message"))
        return record.value(QStringLiteral("sender")).toMap();
    // Search results carry only the author's name and location, so the user is rebuilt from those
    // two fields.
    if (tag == QLatin1String("search")) {
        QVariantMap user;
        user.insert(QStringLiteral("screen_name"), record.value(QStringLiteral("from_user")));
        user.insert(QStringLiteral("location"), record.value(QStringLiteral("location")));
        return user;
    }
    // Any other tag, including an empty or unknown one, is read as a status. The author comes from
    // "user", and the status is attached as "status" only when it has text, so summaryHtml can
    // show it as the latest tweet.
    QVariantMap user = record.value(QStringLiteral("user")).toMap();
    if (!record.value(QStringLiteral("text")).toString().isEmpty())
        user.insert(QStringLiteral("status"), record);
    return user;
}

QString ProfileSummaryViewController::summaryHtml(const QVariantMap &user)
{
    auto e = [](const QString &text) { return TweetTextLinker::escape(text); };
    QString html = QStringLiteral("<h2>") + e(field(user, "name")) + QStringLiteral("</h2><p>@")
        + e(field(user, "screen_name")) + QStringLiteral("</p>");
    // Rows appear in this order, and each appears only when its field has text.
    const QList<std::pair<QString, const char *>> rows{{tr("Location"), "location"}, {tr("Bio"), "description"},
        {tr("Web"), "url"}, {tr("Followers"), "followers_count"}, {tr("Following"), "friends_count"},
        {tr("Tweets"), "statuses_count"}};
    for (const auto &[label, key] : rows) {
        const QString value = field(user, key);
        if (!value.isEmpty())
            html += QStringLiteral("<p><b>") + e(label) + QStringLiteral(":</b> ") + e(value) + QStringLiteral("</p>");
    }
    // Without a "status" map this reads an empty map, so the Latest row is left out.
    const QString latest = field(user.value(QStringLiteral("status")).toMap(), "text");
    if (!latest.isEmpty())
        html += QStringLiteral("<p><b>") + e(tr("Latest")) + QStringLiteral(":</b> ") + e(latest)
            + QStringLiteral("</p>");
    return html;
}

void ProfileSummaryViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_text = new QTextBrowser(this);
    // Clicking a link in the summary does nothing, because links are not opened.
    m_text->setOpenLinks(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: #1e1f23; color: white; }"));
    m_text->setHtml(summaryHtml(m_user));
    layout->addWidget(m_text);
    setStyleSheet(QStringLiteral("ProfileSummaryViewController { background: #1e1f23; }"));
}
