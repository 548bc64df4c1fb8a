/*
 * Parses a version-information block into a TFileVersionInfo. BlockReader walks the block's nested
 * nodes in either the 32-bit or the 16-bit layout. Parse copies the root's 13 fixed values, then
 * collects the entries of every string table, tagged with the table's index, along with each
 * table's language record and the VarFileInfo translations. BuildItems exposes only the entries of
 * the table chosen by FLanguageIndex, and SetLanguageIndex reruns it. A malformed structure raises
 * EFileVersionInfo with "RsFileUtilsNoVersionInfo".
 */
#include "version/file_version_info.h"

#include "version/executable_image.h"

#include <QtEndian>

namespace {

const QString kNoVersionInfo = QStringLiteral("RsFileUtilsNoVersionInfo");
const QString kLanguageIndex = QStringLiteral("RsFileUtilsLanguageIndex");
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// The fixed part is 13 32-bit values.
constexpr qsizetype kFixedInfoSize = 52;

[[noreturn]] void noVersionInfo()
{
    throw EFileVersionInfo(kNoVersionInfo);
}

// Rounds up to a multiple of four: 13 becomes 16, and 16 stays 16.
qsizetype align4(qsizetype pos)
{
    return (pos + 3) & ~qsizetype(3);
}

// One node of the block: header, key, value and the span of its children.
// Every offset has been checked to lie inside the node and the node inside
// its parent.
struct Node {
    // The first byte after the node.
    qsizetype end = 0;
    qsizetype valueStart = 0;
    qsizetype valueSize = 0; // in bytes
    quint16 type = 1;        // 1 text, 0 binary; the 16-bit kind has text only
    QString key;
    qsizetype childrenStart = 0;
};

// Walks a block of either kind: 32-bit (UTF-16 keys, a type word) or the old
// 16-bit one (8-bit keys and strings, no type word).
class BlockReader {
public:
    // The block is wide when the word at position 4 is 0 or 1. There the 32-bit layout holds its
    // type word, while the 16-bit layout has already begun its key, whose first two characters
    // form a larger word.
    explicit BlockReader(QByteArrayView block)
        : data(block), wide(block.size() >= 6 && word(4) < 2) {}

    quint16 word(qsizetype pos) const
    {
        // These word reads check no bounds; callers pass only positions inside a node that has
        // already been checked.
        return qFromLittleEndian<quint16>(data.data() + pos);
    }
    quint32 dword(qsizetype pos) const
    {
        return qFromLittleEndian<quint32>(data.data() + pos);
    }

    // Reads the node at `pos`, which must end no later than `limit`.
    Node node(qsizetype pos, qsizetype limit) const
    {
        // The header holds the length, the value length and, in the wide layout only, a type word.
        const qsizetype header = wide ? 6 : 4;
        if (limit - pos < header)
            noVersionInfo();
        const quint16 length = word(pos);
        const quint16 valueLength = word(pos + 2);
        Node n;
        n.end = pos + length;
        // A node must not pass its limit, so no child can reach beyond its parent.
        if (length < header || n.end > limit)
            noVersionInfo();
        if (wide)
            n.type = word(pos + 4);
        qsizetype keyEnd = pos + header;
        if (wide) {
            // The key runs to a NUL code unit, which must lie inside the node.
            while (keyEnd + 2 <= n.end && word(keyEnd) != 0)
                keyEnd += 2;
            if (keyEnd + 2 > n.end)
                noVersionInfo();
            n.key = utf16(pos + header, (keyEnd - pos - header) / 2);
            keyEnd += 2;
        } else {
            while (keyEnd < n.end && data[keyEnd] != 0)
                ++keyEnd;
            if (keyEnd >= n.end)
                noVersionInfo();
            n.key = QString::fromLatin1(data.data() + pos + header, keyEnd - pos - header);
            ++keyEnd;
        }
        n.valueStart = align4(keyEnd);
        // In the wide layout a text value counts UTF-16 characters, so a valueLength of 5 means 10
        // bytes; every other value counts bytes.
        n.valueSize = wide && n.type == 1 ? 2 * qsizetype(valueLength) : valueLength;
        if (n.valueSize > 0 && n.valueStart + n.valueSize > n.end) {
            // Some resource compilers count a string's length in bytes, not
            // characters: a text value is cut at the node's end instead.
            if (n.type != 1 || n.valueStart >= n.end)
                noVersionInfo();
            // A binary value that overruns still throws, as does any value starting at or past the
            // node's end.
            n.valueSize = n.end - n.valueStart;
        }
        n.childrenStart = align4(n.valueStart + n.valueSize);
        return n;
    }

    // Calls `visit` for every child of `parent`, in order; `visit` returns
    // false to stop. Fewer bytes than a header at the end are padding.
    template<typename Visit>
    void children(const Node &parent, Visit visit) const
    {
        const qsizetype header = wide ? 6 : 4;
        // The loop stops once fewer bytes than a header remain.
        for (qsizetype pos = parent.childrenStart; parent.end - pos >= header;) {
            const Node child = node(pos, parent.end);
            if (!visit(child))
                return;
            // Each following child starts at the previous child's end, rounded up to a multiple of
            // four.
            pos = align4(child.end);
        }
    }

    // Little-endian UTF-16 at any alignment.
    QString utf16(qsizetype pos, qsizetype count) const
    {
        QString s(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            s[i] = QChar(word(pos + 2 * i));
        return s;
    }

    QString text(const Node &n) const
    {
        QString s = wide ? utf16(n.valueStart, n.valueSize / 2)
                         : QString::fromLatin1(data.data() + n.valueStart, n.valueSize);
        // The value ends at its first NUL, so a stored terminator and anything after it are
        // dropped.
        const qsizetype zero = s.indexOf(QChar(0));
        if (zero >= 0)
            s.truncate(zero);
        return s;
    }

    // A binary value of 1 to 4 bytes as "$" and its little-endian number in
    // hex, two digits per byte; any other size gives an empty value. Only the
    // value's own bytes are read.
    QString binary(const Node &n) const
    {
        if (n.valueSize < 1 || n.valueSize > 4)
            return QString();
        quint32 number = 0;
        // Bytes are taken from last to first. For example, the bytes 09 04 give 0x0409, which
        // prints as "$0409".
        for (qsizetype i = n.valueSize - 1; i >= 0; --i)
            number = (number << 8) | quint8(data[n.valueStart + i]);
        return QLatin1Char('$')
            + QStringLiteral("%1").arg(number, int(2 * n.valueSize), 16, QLatin1Char('0')).toUpper();
    }

    QByteArrayView data;
    bool wide;
};

// "0x0409 0x04B0" and "040904b0" alike: every "0x" and every non-hex character go.
bool tableLanguage(const QString &key, quint32 &record)
{
    QString cleaned = key;
    // For example, "0x0409 0x04B0" becomes "0409 04B0" and then "040904B0".
    cleaned.remove(QStringLiteral("0x"));
    cleaned.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return !((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'));
    });
    if (cleaned.size() != 8)
        return false;
    const quint32 language = cleaned.left(4).toUInt(nullptr, 16);
    const quint32 codePage = cleaned.mid(4).toUInt(nullptr, 16);
    // The code page goes in the high half and the language in the low half, so "040904b0" gives
    // 0x04B00409.
    record = (codePage << 16) | language;
    return true;
}

QString versionText(quint32 ms, quint32 ls)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

const char *const kVersionKeys[] = {
    "Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName", "ProductVersion", "SpecialBuild", "PrivateBuild",
};

} // namespace

TFileVersionInfo::TFileVersionInfo(const QString &fileName)
{
    // Errors from reading the file and from parsing both propagate out of the constructor.
    Parse(readExecutableVersionBlock(fileName));
}

TFileVersionInfo TFileVersionInfo::Attach(QByteArrayView block)
{
    TFileVersionInfo info;
    // The parsed strings are copies, so the result does not refer to block once Attach returns.
    info.Parse(block);
    return info;
}

void TFileVersionInfo::Parse(QByteArrayView block)
{
    const BlockReader reader(block);
    const Node root = reader.node(0, block.size());
    // The root's key must be VS_VERSION_INFO in any case, and its value must be exactly the fixed
    // part and start with the signature.
    if (root.key.compare(QLatin1String("VS_VERSION_INFO"), Qt::CaseInsensitive) != 0
        || root.valueSize != kFixedInfoSize || reader.dword(root.valueStart) != kFixedInfoSignature)
        noVersionInfo();

    quint32 *fields[] = {
        &FFixedInfo.signature, &FFixedInfo.structVersion, &FFixedInfo.fileVersionMS,
        &FFixedInfo.fileVersionLS, &FFixedInfo.productVersionMS, &FFixedInfo.productVersionLS,
        &FFixedInfo.fileFlagsMask, &FFixedInfo.fileFlags, &FFixedInfo.fileOS, &FFixedInfo.fileType,
        &FFixedInfo.fileSubType, &FFixedInfo.fileDateMS, &FFixedInfo.fileDateLS,
    };
    for (int i = 0; i < 13; ++i)
        *fields[i] = reader.dword(root.valueStart + 4 * i);
    // Keeps only the flags that are both set and masked, limited to the lowest six bits.
    FFileFlags = TFileFlags::fromInt(FFixedInfo.fileFlags & FFixedInfo.fileFlagsMask & 0x3F);

    // A part with any other key stops the walk, so parts after it are ignored.
    reader.children(root, [&](const Node &part) {
        if (part.key == QLatin1String("StringFileInfo")) {
            reader.children(part, [&](const Node &table) {
                quint32 record = 0;
                // A table must carry no value and a key that reduces to eight hex digits. Its
                // index is its position in the block.
                if (table.valueSize != 0 || !tableLanguage(table.key, record))
                    noVersionInfo();
                const int index = int(FLanguages.size());
                FLanguages.append(record);
                reader.children(table, [&](const Node &entry) {
                    QString value;
                    if (entry.type == 1)
                        value = reader.text(entry);
                    else if (entry.type == 0)
                        value = reader.binary(entry);
                    else
                        noVersionInfo();
                    // Each entry is stored as "key=value", with binary values in the "$" form. Any
                    // type other than 0 or 1 throws.
                    FItemList.append({entry.key + QLatin1Char('=') + value, index});
                    return true;
                });
                return true;
            });
            return true;
        }
        if (part.key == QLatin1String("VarFileInfo")) {
            reader.children(part, [&](const Node &var) {
                if (var.key.compare(QLatin1String("Translation"), Qt::CaseInsensitive) == 0) {
                    // Every 4 bytes form one translation record, laid out like the record
                    // tableLanguage builds.
                    for (qsizetype pos = 0; pos + 4 <= var.valueSize; pos += 4)
                        FTranslations.append(reader.dword(var.valueStart + pos));
                }
                return true;
            });
            return true;
        }
        return false;
    });
    BuildItems();
}

void TFileVersionInfo::BuildItems()
{
    // The list is rebuilt from FItemList, so changing the table never needs a second parse.
    FItems.clear();
    for (const Entry &entry : std::as_const(FItemList)) {
        if (entry.table == FLanguageIndex)
            FItems.append(entry.text);
    }
}

void TFileVersionInfo::CheckLanguageIndex(int index) const
{
    if (index < 0 || index >= LanguageCount())
        throw EFileVersionInfo(kLanguageIndex);
}

void TFileVersionInfo::SetLanguageIndex(int index)
{
    CheckLanguageIndex(index);
    // Items are rebuilt only when the index actually changes.
    if (index != FLanguageIndex) {
        FLanguageIndex = index;
        BuildItems();
    }
}

QString TFileVersionInfo::BinFileVersion() const
{
    return versionText(FFixedInfo.fileVersionMS, FFixedInfo.fileVersionLS);
}

QString TFileVersionInfo::BinProductVersion() const
{
    return versionText(FFixedInfo.productVersionMS, FFixedInfo.productVersionLS);
}

quint32 TFileVersionInfo::Languages(int index) const
{
    CheckLanguageIndex(index);
    return FLanguages[index];
}

QString TFileVersionInfo::LanguageIds(int index) const
{
    return VersionLanguageId(Languages(index));
}

QString TFileVersionInfo::LanguageNames(int index) const
{
    // The language id is the low half of the record.
    return VersionLanguageName(quint16(Languages(index) & 0xFFFF));
}

quint32 TFileVersionInfo::Translations(int index) const
{
    if (index < 0 || index >= TranslationCount())
        throw EFileVersionInfo(QStringLiteral("Translation index %1 is out of range.").arg(index));
    return FTranslations[index];
}

bool TFileVersionInfo::TranslationMatchesLanguages(bool exact) const
{
    // Unequal counts fail when exact is set or there are no translations. Otherwise every
    // translation must appear among the languages; with both lists empty, the result is true.
    if (LanguageCount() != TranslationCount() && (exact || TranslationCount() == 0))
        return false;
    for (quint32 translation : FTranslations) {
        if (!FLanguages.contains(translation))
            return false;
    }
    return true;
}

QString TFileVersionInfo::VersionKeyValue(int index) const
{
    // The index is 1-based: 1 gives "Comments" and 12 gives "PrivateBuild". Anything outside that
    // range gives an empty string.
    if (index < 1 || index > int(std::size(kVersionKeys)))
        return QString();
    const QString key = QLatin1String(kVersionKeys[index - 1]);
    for (const QString &item : FItems) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        // Returns the first item whose text before its first '=' matches the key in any case.
        if (equals >= 0 && QStringView(item).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return QString();
}

QString TFileVersionInfo::VersionLanguageId(quint32 languageRecord)
{
    // The inverse of tableLanguage, in lower-case hex: 0x04B00409 gives "040904b0".
    return QStringLiteral("%1%2")
        .arg(languageRecord & 0xFFFF, 4, 16, QLatin1Char('0'))
        .arg(languageRecord >> 16, 4, 16, QLatin1Char('0'));
}
