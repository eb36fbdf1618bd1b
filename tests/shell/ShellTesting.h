#pragma once

#include "AppConfig.h"
#include "CredentialStore.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "ViewController.h"

#include <QTcpServer>

// Every shell test starts as a first run: an empty home folder, fresh
// stores, the encrypted-file secret store, and a reachability host that
// answers.
struct ShellTestHome
{
    QTcpServer reachable;

    ShellTestHome()
    {
        TestEnvironment::resetHome();
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
        ViewController::setAnimationsEnabled(false);
        reachable.listen(QHostAddress::LocalHost);
        AppConfig config;
        config.reachabilityHost = QStringLiteral("127.0.0.1:%1").arg(reachable.serverPort());
        AppConfig::setCurrent(config);
    }
};
