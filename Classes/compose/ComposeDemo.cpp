/*
 * Drives the compose screens without a user: it opens each composer through the screen router,
 * fills it in, captures the window and presses send. The three steps are a post with a drawn
 * picture and a map link, a reply to someone else's Home entry, and a direct message. The caller
 * supplies an event-loop waiter and a screenshot writer through Steps. Each step that times out or
 * raises an alert adds one to the returned count. A composer that fails to open stops the run
 * early.
 */
#include "ComposeDemo.h"

#include "AlertView.h"
#include "ComposerViewController.h"
#include "DRComposerViewController.h"
#include "LoggingCategories.h"
#include "ScreenRouter.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Waits until the composer closed itself (sent) or an alert says why not.
template<class Screen>
bool sent(const QPointer<Screen> &composer, const ComposeDemo::Steps &steps)
{
    // The wait ends on any of four events: the composer object is gone, it closed itself, an alert
    // appeared, or 30 seconds passed.
    const bool ended = steps.settle(
        30000, [&] { return !composer || composer->isClosed() || !AlertView::visibleAlerts().isEmpty(); });
    for (const AlertView::Shown &alert : AlertView::visibleAlerts())
        qCWarning(lcCompose) << "Demo:" << alert.title << alert.message;
    // It counts as sent only if the wait ended and no alert is up. Alerts are then dismissed so
    // the next step starts without one.
    const bool ok = ended && AlertView::visibleAlerts().isEmpty();
    AlertView::dismissAll();
    return ok;
}

QString field(const QVariantMap &record, const char *key)
{
    // A missing key or a non-string value gives an empty string.
    return record.value(QLatin1String(key)).toString();
}

} // namespace

QImage ComposeDemo::demoPicture()
{
    // A 480x360 scene is painted as a vertical gradient sky, a filled circle and a closed curved
    // hill shape, so the demo needs no image file.
    QImage picture(480, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(0x5b, 0x9b, 0xd5));
    sky.setColorAt(1, QColor(0xf4, 0xd0, 0x8a));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xe0, 0x66));
    painter.drawEllipse(QPointF(360, 110), 46, 46);
    QPainterPath hills;
    hills.moveTo(0, 280);
    hills.cubicTo(120, 200, 220, 320, 480, 240);
    hills.lineTo(480, 360);
    hills.lineTo(0, 360);
    hills.closeSubpath();
    painter.setBrush(QColor(0x4c, 0x8c, 0x4a));
    painter.drawPath(hills);
    return picture;
}

int ComposeDemo::run(ViewController *from, const QVariantList &home, const QString &account, const Steps &steps)
{
    int failures = 0;

    // A tweet with a picture and a map link.
    ScreenRouter::shared().composer(from, ComposerOpening{});
    // The router opener presents the composer modally, so the new screen is read back from the
    // presenting controller.
    QPointer<ComposerViewController> composer = qobject_cast<ComposerViewController *>(from->modalViewController());
    if (!composer)
        return 1;
    composer->tweetView()->insertPlainText(QStringLiteral("Lunch in the park, come and join us!"));
    PickedImage picked;
    picked.originalImage = demoPicture();
    // A null picker makes the screen attach the picture without dismissing any picker.
    composer->imagePickerDidFinishPickingImage(nullptr, picked);
    composer->mapPicker();
    // The map step is taken as done once the composer is no longer busy, meaning its overlay was
    // hidden. If that takes over 20 seconds it counts as a failure.
    if (!steps.settle(20000, [&] { return composer && !composer->isBusy(); })) {
        qCWarning(lcCompose) << "Demo: no map link came";
        ++failures;
    }
    // This removes a location alert, if one appeared, so it cannot block the send below.
    AlertView::dismissAll();
    // This gives focus back to the text view before the screenshot.
    composer->startup();
    steps.capture(QStringLiteral("30-composer-with-picture"));
    composer->sendTweet();
    if (!sent(composer, steps))
        ++failures;

    // A reply to the newest entry of someone else.
    for (const QVariant &entry : home) {
        const QVariantMap status = entry.toMap();
        const QString author = field(status.value(QStringLiteral("user")).toMap(), "screen_name");
        // Entries with no author and the account's own entries are skipped. If every entry is
        // skipped, no reply is attempted and nothing is counted.
        if (author.isEmpty() || author == account)
            continue;
        ScreenRouter::shared().composer(
            from, ComposerOpening{QStringLiteral("@%1 ").arg(author), true, field(status, "id")});
        QPointer<ComposerViewController> reply = qobject_cast<ComposerViewController *>(from->modalViewController());
        if (!reply)
            return failures + 1;
        // The reply text goes after the prefilled mention.
        reply->tweetView()->moveCursor(QTextCursor::End);
        reply->tweetView()->insertPlainText(QStringLiteral("Sounds lovely, see you there."));
        steps.capture(QStringLiteral("31-reply"));
        reply->sendTweet();
        if (!sent(reply, steps))
            ++failures;
        // Only the first suitable entry gets a reply.
        break;
    }

    // A direct message to bob.
    ScreenRouter::shared().messageComposer(from, QStringLiteral("bob"));
    QPointer<DRComposerViewController> message = qobject_cast<DRComposerViewController *>(from->modalViewController());
    if (!message)
        return failures + 1;
    message->tweetView()->insertPlainText(QStringLiteral("Bring the blanket, I bring the tea."));
    steps.capture(QStringLiteral("32-direct-message"));
    message->sendTweet();
    if (!sent(message, steps))
        ++failures;
    return failures;
}
