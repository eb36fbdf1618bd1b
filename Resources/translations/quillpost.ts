<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AccountViewController</name>
    <message>
        <location filename="../ui/AccountViewController.ui" line="+16"/>
        <source>Add an account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+6"/>
        <source>Screen name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+7"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../Classes/shell/AccountViewController.cpp" line="+17"/>
        <source>Add Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Checking your account information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Password Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The account was added, but its password could not be stored securely: %1. Picture uploads will ask for it again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlertView</name>
    <message>
        <location filename="../../Platform/AlertView.cpp" line="+56"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BarButtonItem</name>
    <message>
        <location filename="../../Platform/BarButtonItem.cpp" line="+63"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoadingView</name>
    <message>
        <location filename="../../Platform/LoadingView.cpp" line="+26"/>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageViewController</name>
    <message>
        <location filename="../../Classes/timelines/MessageViewController.cpp" line="+144"/>
        <source>Received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Loading messages...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+34"/>
        <source>To: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreViewController</name>
    <message>
        <location filename="../../Classes/shell/MoreViewController.cpp" line="+24"/>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Trends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Public Time Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Near By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find an User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>My Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>My List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Near By (AR Mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+41"/>
        <source>%1 is not available in this version yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NavigationController</name>
    <message>
        <location filename="../../Platform/NavigationController.cpp" line="+295"/>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OAuthSignInController</name>
    <message>
        <location filename="../../Classes/shell/OAuthSignInController.cpp" line="+108"/>
        <location line="+212"/>
        <source>Twitter Authentication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign-in Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service let you in, but the access could not be saved on this computer, so the account cannot be used. Please sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service did not give access to the account. Please sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PinInputController</name>
    <message>
        <location filename="../ui/PinInputController.ui" line="+16"/>
        <source>Enter the PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>After you allow access, the service shows a PIN. Type it here to finish signing in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../../Classes/shell/PinInputController.cpp" line="+13"/>
        <source>PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../../Platform/CredentialStore.cpp" line="+60"/>
        <source>The system keyring is not available; passwords and tokens are kept in an encrypted file instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The %1 refused to store the secret.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuillpostAppDelegate</name>
    <message>
        <location filename="../../Classes/shell/QuillpostAppDelegate.cpp" line="+50"/>
        <source>No Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>No internet connection is detected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RootViewController</name>
    <message>
        <location filename="../../Classes/shell/RootViewController.cpp" line="+86"/>
        <location line="+16"/>
        <source>Accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The account list could not be read. The file is kept as it is; adding an account starts a new list and keeps the old file as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mentions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service signed you in as &quot;%1&quot;, not as &quot;%2&quot;. The account &quot;%2&quot; will show what &quot;%1&quot; sees.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignInBlockerView</name>
    <message>
        <location filename="../../Classes/shell/SignInBlockerView.cpp" line="+15"/>
        <source>Asking Twitter..</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignInFallbackView</name>
    <message>
        <location filename="../../Classes/shell/SignInFallbackView.cpp" line="+16"/>
        <source>Open in Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Open this address in a web browser, sign in there and allow access. The service then shows a PIN: enter it here to finish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>No web browser could be started. Copy the address into a browser by hand.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableViewCell</name>
    <message>
        <location filename="../../Platform/TableViewCell.cpp" line="+101"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimelineActionCell</name>
    <message>
        <location filename="../../Classes/timelines/TimelineActionCell.cpp" line="+15"/>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Load older tweets</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimelineViewController</name>
    <message>
        <location filename="../../Classes/timelines/TimelineViewController.cpp" line="+120"/>
        <source>Loading tweets...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No tweets yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+612"/>
        <source>The service did not answer (%1). Trying again in %2 s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TwitterController</name>
    <message>
        <location filename="../../Classes/shell/TwitterController.cpp" line="+36"/>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Mentions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewController</name>
    <message>
        <location filename="../../Platform/ViewController.cpp" line="+99"/>
        <location line="+14"/>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../../app/main.cpp" line="+18"/>
        <source>A micro-blogging client.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Render the main screens into PNG files in &lt;dir&gt; and quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Quit once the Home list has painted its first rows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show an empty window, quit once it has painted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A quillpost: URL to open.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
