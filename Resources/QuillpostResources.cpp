#include "QuillpostResources.h"

#include <QImageReader>
#include <QPixmap>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerQuillpostResources()
{
    Q_INIT_RESOURCE(resources);
}

void QuillpostResources::ensureRegistered()
{
    static const bool registered = (registerQuillpostResources(), true);
    Q_UNUSED(registered);
}

QPixmap QuillpostResources::picture(const QString &path)
{
    ensureRegistered();
    // Our pictures are all PNG files: read them with that reader alone.
    // Asked without a format, Qt first loads every image plugin installed to
    // ask whether it knows the file, which the first row of a list paid on
    // the way to the first frame.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
