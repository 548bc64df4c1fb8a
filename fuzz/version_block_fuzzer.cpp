// Feeds arbitrary bytes to the version-block reader, both as a block and as
// an executable image to search for one, and reads every property back.

#include "version/executable_image.h"
#include "version/file_version_info.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

void readEverything(TFileVersionInfo info)
{
    (void)info.BinFileVersion();
    (void)info.BinProductVersion();
    (void)info.FileFlags();
    (void)info.TranslationMatchesLanguages(true);
    (void)info.TranslationMatchesLanguages(false);
    for (int i = 0; i < info.TranslationCount(); ++i)
        (void)info.Translations(i);
    for (int i = 0; i < info.LanguageCount() && i < 8; ++i) {
        (void)info.LanguageIds(i);
        (void)info.LanguageNames(i);
        info.SetLanguageIndex(i);
        for (int key = 1; key <= 12; ++key)
            (void)info.VersionKeyValue(key);
    }
}

void attach(QByteArrayView block)
{
    try {
        readEverything(TFileVersionInfo::Attach(block));
    } catch (const EFileVersionInfo &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    attach(bytes);

    QByteArray image = bytes.toByteArray();
    QBuffer buffer(&image);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray found = findVersionBlock(buffer);
    if (!found.isEmpty())
        attach(found);
    return 0;
}
