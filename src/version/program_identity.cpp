/*
 * Holds the program's version text, which loadProgramVersion overwrites with the file version read
 * from the running executable's own version block.
 */
#include "version/program_identity.h"

#include "version/file_version_info.h"

QString ProgramVersion = QStringLiteral("1.0.1");

void loadProgramVersion()
{
    ProgramVersion = TFileVersionInfo(QStringLiteral("/proc/self/exe")).BinFileVersion();
}
