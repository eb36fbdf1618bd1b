/*
 * Parses the options, picks the page member from the tag, optionally installs a config, then reads
 * one JSON object from a file or standard input and converts it to a record. TweetPageRenderer
 * renders that record, and the page's fields are printed as one indented JSON object. Problems go
 * to err: exit status 2 for usage and unreadable input, 1 for input that is not a JSON object.
 */
#include "RenderTweetCommand.h"

#include "AppConfig.h"
#include "RecordValue.h"
#include "ToolArguments.h"
#include "TweetPageRenderer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

QString RenderTweetCommand::usage()
{
    return QStringLiteral("quillpost-tool render-tweet --tag home|mention|favorite|message|public|search|friends "
                          "[--font-size SIZE] [--account NAME] [--config FILE] FILE|-");
}

int RenderTweetCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    // Usage fails on a parse error, on anything but exactly one positional word, or when --tag is
    // absent; a --tag with an empty value passes here.
    if (!args.parse(arguments,
            {QStringLiteral("tag"), QStringLiteral("font-size"), QStringLiteral("account"), QStringLiteral("config")},
            &error)
        || args.positional().size() != 1 || !args.has(QStringLiteral("tag"))) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << '\n';
        return 2;
    }
    const QString tag = args.value(QStringLiteral("tag"));
    // An empty tag maps straight to Status without asking memberForTag; a non-empty tag that
    // memberForTag does not know yields no member.
    const auto member
        = tag.isEmpty() ? std::optional(TweetPageRenderer::Member::Status) : TweetPageRenderer::memberForTag(tag);
    if (!member) {
        err << "unknown tag " << tag << "\nusage: " << usage() << '\n';
        return 2;
    }
    // The config is installed before the renderer is built, so every later step runs with it.
    if (args.has(QStringLiteral("config")))
        AppConfig::setCurrent(AppConfig::load(args.value(QStringLiteral("config"))));

    const QString path = args.positional().first();
    QFile file;
    // "-" wraps the process's standard input; any other word is a file name, which the comma
    // expression sets before opening.
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        err << "cannot read " << path << '\n';
        return 2;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON whose top level is an array or a plain value also lands here, with exit status 1.
    if (!document.isObject()) {
        err << "not a JSON object: " << parseError.errorString() << '\n';
        return 1;
    }
    const QVariantMap record = RecordValue::fromJson(document.object()).toMap();

    const TweetPageRenderer renderer(
        PictureHostTable::current(), args.value(QStringLiteral("font-size")), args.value(QStringLiteral("account")));
    const TweetPage page = renderer.render(record, *member);
    const QJsonObject result{
        {QStringLiteral("html"), page.html},
        {QStringLiteral("tweetText"), page.tweetText},
        {QStringLiteral("replyAll"), QJsonArray::fromStringList(page.replyAll)},
        {QStringLiteral("thumbnails"), QJsonArray::fromStringList(page.thumbnails)},
        {QStringLiteral("date"), page.date},
        {QStringLiteral("detailId"), page.detailId},
        {QStringLiteral("detailName"), page.detailName},
        {QStringLiteral("pictureKey"), page.pictureKey},
        {QStringLiteral("star"), page.starShown},
        // The page's own rule: its author is the account (any tag).
        {QStringLiteral("deleteButton"),
            page.deleteShown || TweetPageRenderer::isOwnEntry(record, args.value(QStringLiteral("account")))},
    };
    out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    return 0;
}
