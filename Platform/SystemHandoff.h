#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// What the screens hand over to the desktop: a web address to the system's
// browser, a link to the mail program, a picture to the user's pictures
// folder.
namespace SystemHandoff {

// Opens an http or https address in the system's browser; other schemes
// are not handed over. True when the system took it.
bool openInBrowser(const QUrl &address);

// "mailto:?body=" followed by the link, percent-encoded as UTF-8 so that
// blanks, "&", "?" and "#" stay part of the body.
QUrl mailAddressFor(const QString &link);
// Starts a mail with the link as its body.
bool mailLink(const QString &link);

// Writes the picture as PNG into the pictures folder under a new name,
// never over an existing file. Returns the path, empty on failure.
QString savePicture(const QImage &picture);

} // namespace SystemHandoff
