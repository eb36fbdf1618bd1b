/*
 * Defines the sandbox's log category; info and higher messages are on unless a logging rule turns
 * them off.
 */
#include "SandboxLog.h"

Q_LOGGING_CATEGORY(lcSandbox, "quillpost.sandbox", QtInfoMsg)
