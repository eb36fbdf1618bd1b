/*
 * Carries out the "call" subcommand. It looks up the named operation and keeps only name=value
 * words that this operation lists. It then picks the config and token data and builds a plain,
 * OAuth or composer client reporting to a PrintingDelegate. After starting the request it runs an
 * event loop until the delegate emits finished or the wait limit passes. Every usage check returns
 * before anything is sent. Once a request is out, the result depends on whether connections are
 * still open and on the delegate's failure flag.
 */
#include "CallCommand.h"

#include "AppConfig.h"
#include "ComposerServiceClient.h"
#include "OAuthServiceClient.h"
#include "OperationCatalogue.h"
#include "PrintingDelegate.h"
#include "ServiceClient.h"
#include "ToolArguments.h"

#if __has_include("CredentialStore.h")
#include "CredentialStore.h"
// Defined only when CredentialStore.h can be found; without it --account is rejected with status
// 2.
#define QUILLPOST_TOOL_HAS_CREDENTIALS 1
#endif

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Upper bound on waiting for a reply after the request is sent; it is reported to the user in
// seconds.
constexpr int kWaitLimitMs = 60000;

} // namespace

QString CallCommand::usage()
{
    // The operation lines come from describe(). The literal ends with two spaces and the join
    // separator adds two more, so every line is indented the same.
    return QStringLiteral("quillpost-tool call OPERATION [name=value ...] [--config FILE]\n"
                          "    [--client plain|oauth|composer] [--account NAME | --token-data DATA]\n"
                          "    [--user NAME --password-env VAR]\n"
                          "operations:\n  ")
        + OperationCatalogue::describe().join(QStringLiteral("\n  "));
}

int CallCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ToolArguments args;
    QString error;
    const QStringList options = {"config", "client", "account", "token-data", "user", "password-env"};
    // The parser's message, if it set one, is printed above the usage. A missing operation name
    // reaches this point with an empty message.
    if (!args.parse(arguments, options, &error) || args.positional().isEmpty()) {
        err << (error.isEmpty() ? QString() : error + QLatin1Char('\n')) << "usage: " << usage() << Qt::endl;
        return 2;
    }
    const auto operation = OperationCatalogue::find(args.positional().first());
    if (!operation) {
        err << "unknown operation " << args.positional().first() << "\nusage: " << usage() << Qt::endl;
        return 2;
    }
    OperationCatalogue::Values values;
    // Each word after the operation name must contain '=' and name a listed parameter. "a=b=c" is
    // split at the first '=', giving the value "b=c". "count=" gives an empty value. A repeated
    // name replaces the earlier one in the QMap.
    for (const QString &word : args.positional().mid(1)) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? word : word.left(eq);
        if (eq < 0 || !operation->parameters.contains(name)) {
            err << "bad argument " << word << " for " << operation->name
                << "; takes: " << operation->parameters.join(QStringLiteral(", ")) << Qt::endl;
            return 2;
        }
        values.insert(name, word.mid(eq + 1));
    }
    // --config replaces the current config before it is read, so the consumer key and secret below
    // come from that file.
    if (args.has("config"))
        AppConfig::setCurrent(AppConfig::load(args.value("config")));
    const AppConfig &config = AppConfig::current();

    // When both flags are given, --account wins over --token-data. An account with no cached token
    // stops with status 1 before any client is built.
    QString tokenData = args.value("token-data");
    if (args.has("account")) {
#ifdef QUILLPOST_TOOL_HAS_CREDENTIALS
        tokenData = CredentialStore::shared().tokenData(args.value("account"));
        if (tokenData.isEmpty()) {
            err << "no token cached for " << args.value("account") << Qt::endl;
            return 1;
        }
#else
        err << "--account is not available in this build" << Qt::endl;
        return 2;
#endif
    }

    // Without --client, the presence of token data chooses the kind. For example, "--account
    // alice" with a cached token gives an "oauth" client.
    const QString kind = args.has("client") ? args.value("client")
                                            : (tokenData.isEmpty() ? QStringLiteral("plain") : QStringLiteral("oauth"));
    // The delegate hands tokenData to the client whenever asked for cached OAuth data. It is
    // declared before `client`, so it is destroyed after it.
    PrintingDelegate delegate(out, tokenData);
    std::unique_ptr<ServiceClient> client;
    if (kind == QLatin1String("plain")) {
        client = std::make_unique<ServiceClient>(&delegate);
        if (args.has("user")) {
            if (!args.has("password-env")) {
                err << "--user needs --password-env VAR (the password is read from VAR)" << Qt::endl;
                return 2;
            }
            // The password is read from the environment variable named by --password-env. An unset
            // variable gives an empty password.
            client->setUsername(
                args.value("user"), qEnvironmentVariable(args.value("password-env").toLocal8Bit().constData()));
        }
    } else if (kind == QLatin1String("oauth") || kind == QLatin1String("composer")) {
        // Both signing kinds are held as OAuthServiceClient and receive the consumer key and
        // secret from the active config.
        std::unique_ptr<OAuthServiceClient> signing;
        if (kind == QLatin1String("oauth"))
            signing = std::make_unique<OAuthServiceClient>(&delegate);
        else
            signing = std::make_unique<ComposerServiceClient>(&delegate);
        signing->setConsumerKey(config.consumerKey);
        signing->setConsumerSecret(config.consumerSecret);
        // A missing token only triggers a warning; the request is still sent unsigned by a token.
        if (!signing->isAuthorized())
            err << "warning: no usable token; the request is signed without one" << Qt::endl;
        client = std::move(signing);
    } else {
        err << "unknown client " << kind << Qt::endl;
        return 2;
    }

    // An empty identifier means the client started no request, so nothing can finish and the
    // command returns 1 without waiting.
    const QString identifier = operation->call(*client, values);
    if (identifier.isEmpty()) {
        out << "nothing sent" << Qt::endl;
        return 1;
    }
    out << "sent " << identifier << Qt::endl;

    // The loop ends on whichever comes first, finished or the timer. Connections still open after
    // it ends mean the timer fired; otherwise the delegate's failure flag decides the status.
    QEventLoop loop;
    QObject::connect(&delegate, &PrintingDelegate::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (client->numberOfConnections() > 0) {
        err << "no answer within " << kWaitLimitMs / 1000 << " seconds" << Qt::endl;
        return 1;
    }
    return delegate.failed() ? 1 : 0;
}
