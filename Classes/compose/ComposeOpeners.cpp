#include "ComposeOpeners.h"

#include "ComposerViewController.h"
#include "DRComposerViewController.h"
#include "ScreenRouter.h"

#include <QPlainTextEdit>

// Registers the two opener functions on the shared router. Callers then open composers without
// knowing the classes.
void ComposeOpeners::install()
{
    ScreenRouter &router = ScreenRouter::shared();
    // The order matters: present, focus, set the optional text, then prepare. After that the
    // cursor goes to the end and textViewDidChange recounts the label for preset text. The reply
    // flag and id are set last.
    router.composer = [](ViewController *from, const ComposerOpening &opening) {
        // Presented without a parent: the presentation owns it from here.
        auto *composer = new ComposerViewController();
        from->presentModalViewController(composer, true);
        composer->startup();
        if (!opening.text.isEmpty())
            composer->tweetView()->setPlainText(opening.text);
        composer->prepare();
        composer->tweetView()->moveCursor(QTextCursor::End);
        composer->textViewDidChange();
        composer->setInReply(opening.inReply);
        composer->setReplyID(opening.replyId);
    };
    // The receiver name is set before presenting, and prepareTo gets it again afterwards.
    router.messageComposer = [](ViewController *from, const QString &receiver) {
        auto *composer = new DRComposerViewController();
        composer->setReceiverName(receiver);
        from->presentModalViewController(composer, true);
        composer->prepareTo(receiver);
        composer->startup();
    };
}
