#pragma once

#include <QString>

namespace telvanta {

class Prompt;

// True when the file can be opened for reading.
bool fileexists(const QString &path);

// The file's name without folders and without everything from its first "."; "" when the name
// has no ".". Folders may be separated by "\" or "/", at any depth.
QString basename(const QString &path);

// Copies one file and returns only when the copy is complete. The target is written to a
// temporary file beside it and renamed over it, so it is never left half-written.
bool shellcopy(const QString &source, const QString &target);

// Text made into a plain file name that stays inside the folder it is written to: folder
// separators, characters a file system refuses (: * ? " < > |) and control characters become
// "_", leading dots and spaces go ("..", ".hidden"), and an empty result becomes `fallback`.
QString plainFileName(const QString &text, const QString &fallback = QStringLiteral("未命名"));

// Shows the file dialog (mode "1" opens, any other value saves) and applies the checks after it:
// missing file when opening, overwrite question when saving, and the extension test against ext1
// and ext2. Returns the chosen path, or "" when cancelled or refused.
QString choosefile(Prompt &prompt, const QString &defaultName, const QString &mode,
                   const QString &folder, const QString &title, const QString &filter,
                   const QString &ext1, const QString &ext2 = QString());

} // namespace telvanta
