#pragma once
// The program's identity: its name, its version (read from its own version
// block at start-up) and the host of its web site.

#include <QString>

inline const QString ProgramName = QStringLiteral("Quillmere");
inline const QString WebSiteHost = QStringLiteral("quillmere.example.org");

// The built-in text until loadProgramVersion replaces it.
extern QString ProgramVersion;

// Sets ProgramVersion to the file version of the running executable's own
// version block. Raises EFileVersionInfo when the executable carries none.
void loadProgramVersion();
