#include "QuillpostResources.h"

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
