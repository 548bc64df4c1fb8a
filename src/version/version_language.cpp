// Names of Windows language ids, through ICU: id -> locale -> display name.

#include "version/file_version_info.h"

#include <cstring>
#include <unicode/uloc.h>

namespace {

constexpr int kMaxLanguageName = 260;

} // namespace

QString TFileVersionInfo::VersionLanguageName(quint16 languageId)
{
    const QString neutral = QStringLiteral("Language Neutral");
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t localeLength = uloc_getLocaleForLCID(languageId, locale, sizeof locale, &status);
    // ICU maps the neutral ids (no primary language) to its root locale.
    if (U_FAILURE(status) || localeLength <= 0 || status == U_STRING_NOT_TERMINATED_WARNING
        || std::strcmp(locale, "root") == 0)
        return neutral;
    UChar name[kMaxLanguageName];
    status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(locale, "en", name, kMaxLanguageName, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return neutral;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name), qMin(length, kMaxLanguageName));
}
