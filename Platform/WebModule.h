#pragma once

#include <QFunctionPointer>
#include <QString>

// The modules that hold the web engine (the sign-in page, the in-app
// browser): loaded the first time a page needs one, so that a start maps
// none of the engine's libraries. A module takes what it uses of ours from
// the program, which exports its symbols for it; once loaded it stays.
namespace WebModule {

// The entry point `symbol` of the module `fileName` ("libquillpost_....so"),
// looked for beside the program, in the installed library folder and, for a
// program of the build tree, at `builtAt` (where this build put it); null,
// and why, when it cannot load.
QFunctionPointer resolve(const QString &fileName, const QString &builtAt, const char *symbol, QString *why = nullptr);

// Whether that module has been loaded into this process.
bool isLoaded(const QString &fileName);

} // namespace WebModule
