// The token cache as the account list keeps it, and how a client takes a
// cached token up.
#include "SignInTesting.h"

#include "AccountViewController.h"
#include "CredentialStore.h"
#include "RootViewController.h"
#include "SettingsStore.h"
#include "TwitterController.h"

#include <gtest/gtest.h>

namespace {

// Token data in the form the client parses: the cache test below expects the client to take
// "alice" as its username and "12-abc" as its access token key from it.
const QString kData = QStringLiteral("oauth_token=12-abc&oauth_token_secret=s3cr3t&user_id=12&screen_name=alice");

} // namespace

// Each test gets a fresh home, shell, entry and root; root is the sign-in delegate whose cache is
// tested.
class TokenCacheTest : public ::testing::Test
{
protected:
    ShellTestHome home;
    TwitterController shell;
    AccountViewController entry;
    // quickStart() makes the first entry the one the cache keys on.
    RootViewController root{&shell, &entry};
};

TEST_F(TokenCacheTest, TheListKeysOnItsEntryWhateverNameTheClientPasses)
{
    CredentialStore::shared().setTokenData(QStringLiteral("Alice"), kData);
    root.setAccountsList({QVariantMap{{QStringLiteral("id"), QStringLiteral("Alice")}}});
    root.quickStart();
    // The client's name "somebody" differs from the entry "Alice", yet the token stored under
    // "Alice" comes back.
    EXPECT_EQ(root.cachedTwitterOAuthDataForUsername(QStringLiteral("somebody")), kData);
    root.storeCachedTwitterOAuthData(QStringLiteral("x=1"), QStringLiteral("alice"));
    // The write also lands under the entry's key "Alice" and not under the lowercase name the
    // client passed.
    EXPECT_EQ(CredentialStore::shared().tokenData(QStringLiteral("Alice")), QStringLiteral("x=1"));
    EXPECT_TRUE(CredentialStore::shared().tokenData(QStringLiteral("alice")).isEmpty());
    // The empty text stores "no token".
    root.storeCachedTwitterOAuthData(QString(), QStringLiteral("alice"));
    // After the empty text is stored, a read gives empty text whatever name is asked for.
    EXPECT_TRUE(root.cachedTwitterOAuthDataForUsername(QString()).isEmpty());
}

TEST_F(TokenCacheTest, AClientOfTheListTakesUpTheCachedTokenAndItsScreenName)
{
    CredentialStore::shared().setTokenData(QStringLiteral("Alice"), kData);
    root.setAccountsList({QVariantMap{{QStringLiteral("id"), QStringLiteral("Alice")}}});
    root.quickStart();

    OAuthServiceClient client(&root);
    client.setConsumerKey(QStringLiteral("k"));
    client.setConsumerSecret(QStringLiteral("s"));
    // With a cached token no credential entry is needed, and the check itself loads the client's
    // username and access token from the cached data.
    EXPECT_FALSE(OAuthSignInController::credentialEntryRequiredWithTwitterEngine(&client));
    EXPECT_EQ(client.username(), QStringLiteral("alice"));
    EXPECT_EQ(client.accessToken().key(), QStringLiteral("12-abc"));
    EXPECT_EQ(OAuthSignInController::controllerToEnterCredentialsWithTwitterEngine(&client, &root), nullptr);
}

TEST_F(TokenCacheTest, AnEntryWithoutATokenNeedsTheSignInScreen)
{
    // The test runs with QUILLPOST_SIGNIN set to "fallback", and the variable is cleared again at
    // its end.
    qputenv("QUILLPOST_SIGNIN", "fallback");
    root.setAccountsList({QVariantMap{{QStringLiteral("id"), QStringLiteral("carol")}}});
    root.quickStart();
    OAuthServiceClient client(&root);
    EXPECT_TRUE(OAuthSignInController::credentialEntryRequiredWithTwitterEngine(&client));
    EXPECT_TRUE(client.accessToken().key().isEmpty());
    auto screen = OAuthSignInController::controllerToEnterCredentialsWithTwitterEngine(&client, &root);
    ASSERT_NE(screen, nullptr);
    // The screen reports root as its delegate and the given client as its engine.
    EXPECT_EQ(screen->delegate(), static_cast<OAuthSignInDelegate *>(&root));
    EXPECT_EQ(screen->engine(), &client);
    qunsetenv("QUILLPOST_SIGNIN");
}

TEST_F(TokenCacheTest, ATokenLeftInTheSettingsMovesIntoTheSecureStore)
{
    // The token starts in the plain settings under the entry's name, not in the credential store.
    SettingsStore::standard().setObject(kData, QStringLiteral("Alice"));
    root.setAccountsList({QVariantMap{{QStringLiteral("id"), QStringLiteral("Alice")}}});
    root.quickStart();
    EXPECT_EQ(root.cachedTwitterOAuthDataForUsername(QString()), kData);
    // Reading the token removed it from the settings.
    EXPECT_FALSE(SettingsStore::standard().objectForKey(QStringLiteral("Alice")).isValid());
    // Rebuilding the shared store shows that the token was written through, not only held by the
    // old instance.
    CredentialStore::resetShared();
    EXPECT_EQ(CredentialStore::shared().tokenData(QStringLiteral("Alice")), kData);
}
