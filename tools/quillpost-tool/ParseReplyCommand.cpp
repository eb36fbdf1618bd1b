/*
 * Carries out the "parse-reply" subcommand. --kind picks a response type and a default request
 * type, and --request-type can replace the request type with a raw number. The reply body is then
 * read from a file or stdin and passed to parseReply. Records are printed before any failure line,
 * so a partial parse still shows what was recovered.
 */
#include "ParseReplyCommand.h"

#include "RecordValue.h"
#include "ReplyParser.h"
#include "ToolArguments.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Pairs a --kind name with the response type parseReply expects and the request type used when
// --request-type is absent.
struct Kind
{
    const char *name;
    ServiceResponseType responseType;
    ServiceRequestType defaultRequest;
};

// Matched by exact, case-sensitive name in kindNamed, in the same order as the list in the usage
// text.
constexpr Kind kKinds[] = {
    {"statuses", ResponseStatuses, RequestFollowedTimeline},
    {"status", ResponseStatus, RequestStatusShow},
    {"users", ResponseUsers, RequestUserFriends},
    {"user", ResponseUser, RequestUserShow},
    {"messages", ResponseMessages, RequestMessages},
    {"message", ResponseMessage, RequestMessagePost},
    {"search", ResponseSearch, RequestSearch},
};

std::optional<Kind> kindNamed(const QString &name)
{
    for (const Kind &kind : kKinds) {
        if (name == QLatin1String(kind.name))
            return kind;
    }
    return std::nullopt;
}

// "-" opens stdin; any other value opens the named file, with the comma expression setting the
// name before opening it. Only a failed open gives nullopt; an empty input gives an empty body,
// which is still parsed.
std::optional<QByteArray> readInput(const QString &path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString ParseReplyCommand::usage()
{
    return QStringLiteral("quillpost-tool parse-reply --kind statuses|status|users|user|messages|"
                          "message|search [--request-type N] FILE|-");
}

int ParseReplyCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    if (!args.parse(arguments, {QStringLiteral("kind"), QStringLiteral("request-type")}, &error)
        || args.positional().size() != 1 || !args.has(QStringLiteral("kind"))) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << '\n';
        return 2;
    }
    const auto kind = kindNamed(args.value(QStringLiteral("kind")));
    if (!kind) {
        err << "unknown kind " << args.value(QStringLiteral("kind")) << "\nusage: " << usage() << '\n';
        return 2;
    }
    // --request-type must parse as a decimal int that is not negative. "-1" and "abc" are rejected
    // with status 2, while "3" is cast straight to ServiceRequestType.
    ServiceRequestType requestType = kind->defaultRequest;
    if (args.has(QStringLiteral("request-type"))) {
        bool ok = false;
        const int number = args.value(QStringLiteral("request-type")).toInt(&ok);
        if (!ok || number < 0) {
            err << "--request-type takes a non-negative number\n";
            return 2;
        }
        requestType = static_cast<ServiceRequestType>(number);
    }
    const QString path = args.positional().first();
    const auto body = readInput(path);
    if (!body) {
        err << "cannot read " << path << '\n';
        return 2;
    }

    const ReplyParseResult result = parseReply(*body, requestType, kind->responseType);
    // Records the parser recovered are printed even when it also reports a failure.
    for (const QVariant &record : result.records)
        out << RecordValue::recordToJson(record.toMap()) << '\n';
    if (result.failure) {
        out << "error: " << result.failure->description() << '\n';
        return 1;
    }
    return 0;
}
