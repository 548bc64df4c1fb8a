#pragma once
// Locates the version-information block inside an executable image: the
// ".qm_version" section that our build adds to an ELF file, or the RT_VERSION
// resource of a PE (Windows) executable or DLL.

#include <QByteArray>
#include <QString>

class QIODevice;

// Name of the ELF section that carries the block.
inline constexpr char kVersionSectionName[] = ".qm_version";

// The block of the image on `device` (open for reading), or an empty array
// when the image is neither kind or holds no block. Every offset and size
// taken from the image is checked against its length before it is read; at
// most 64 KiB are returned, the largest size a block can state.
QByteArray findVersionBlock(QIODevice &device);

// The block of the executable `fileName`. Raises EFileVersionInfo with
// "RsFileUtilsNoVersionInfo" when the file cannot be opened or holds no
// block, and with a sentence naming the file when reading it fails.
QByteArray readExecutableVersionBlock(const QString &fileName);
