/*
 * Wraps ICU for case-blind, locale-aware comparison and for locale case mapping of QStrings. Text
 * passes between the two as UTF-16 buffers, with no re-encoding, because QString and ICU both hold
 * UTF-16.
 */
#include "profiles/locale_text.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// One collator per thread: ICU collators are not meant to be shared.
const icu::Collator *caseBlindCollator()
{
    // The collator is built once per thread, on first use. If ICU cannot make one for the default
    // locale, the pointer stays null and localeCompareIgnoreCase falls back to Qt's comparison.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator>();
        // SECONDARY strength compares base letters and accents but not case, so "e" and "é" differ
        // while "e" and "E" tie.
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return collator.get();
}

} // namespace

int localeCompareIgnoreCase(const QString &a, const QString &b)
{
    const icu::Collator *collator = caseBlindCollator();
    if (!collator) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Maps the result of QString::compare, which can be any sign and size, onto -1, 0 or 1;
        // for example 7 becomes 1.
        return (c > 0) - (c < 0);
    }
    // Case is folded first as well: some locales' collations (POSIX) order
    // capitals apart from small letters at every strength.
    icu::UnicodeString foldedA = toIcu(a), foldedB = toIcu(b);
    foldedA.foldCase();
    foldedB.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(foldedA, foldedB, status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

QString localeUpper(const QString &text)
{
    icu::UnicodeString s = toIcu(text);
    return fromIcu(s.toUpper(icu::Locale::getDefault()));
}

QString localeLower(const QString &text)
{
    icu::UnicodeString s = toIcu(text);
    return fromIcu(s.toLower(icu::Locale::getDefault()));
}
