/*
 * Converts between the in-memory tree of keys and values and the text of a .reg file. fromRegFile
 * checks that the bytes are UTF-8 and hands the text to Parser, which walks it line by line and
 * throws a QString message that parse turns into "line N: ...". Each key line goes through
 * createKey, which inserts missing parents first, so m_keys stays ordered with parents before
 * children. toRegFile writes keys in that list order and each value in its first-written order, as
 * a quoted string, a dword or hex(1). Keys and values are both found through a hash from the
 * case-folded path or name to a list index, which createKey and removeValue keep in step with the
 * lists.
 */
#include "settings/registry_data.h"

#include <QStringDecoder>
#include <QStringView>

namespace {

const QByteArray kHeader = "Windows Registry Editor Version 5.00";
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// As deep as the registry itself allows; the file names every parent of a
// key in full, so deeper paths would make it grow with the square of the depth.
constexpr qsizetype kMaxKeyDepth = 512;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quoted(const QString &text)
{
    // Only backslash and quotation mark are escaped, the two escapes quotedString accepts: a\b"c
    // becomes "a\\b\"c".
    QString result = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            result += u'\\';
        result += c;
    }
    return result + u'"';
}

// A string that a line of UTF-8 text cannot hold (line ends, zeros, unpaired
// surrogates) is written as hex(1): UTF-16LE with its terminating zero, as
// the registry stores it.
bool fitsOnALine(const QString &text)
{
    for (QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            return false;
    // isValidUtf16 refuses unpaired surrogates, which UTF-8 text cannot carry.
    return text.isValidUtf16();
}

QString hexString(const QString &text)
{
    QStringList bytes;
    auto add = [&bytes](char16_t unit) {
        bytes << QStringLiteral("%1").arg(unit & 0xFF, 2, 16, QChar(u'0'))
              << QStringLiteral("%1").arg(unit >> 8, 2, 16, QChar(u'0'));
    };
    for (QChar c : text)
        add(c.unicode());
    add(0);
    return QStringLiteral("hex(1):") + bytes.join(u',');
}

// Reads one line of the file at a time and the values on it.
class Parser {
public:
    explicit Parser(const QString &text)
        : m_lines(text.split(u'\n'))
    {
        for (QString &line : m_lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
    }

    std::optional<RegistryData> parse(QString &error)
    {
        try {
            return parseAll();
        } catch (const QString &message) {
            // m_lineNo is set before each line is handled, so the message names the line where
            // parsing stopped.
            error = QStringLiteral("line %1: %2").arg(m_lineNo).arg(message);
            return std::nullopt;
        }
    }

private:
    RegistryData parseAll()
    {
        RegistryData data;
        // The header must be the exact first line, untrimmed; an empty file splits into one empty
        // line and fails here.
        if (m_lines.isEmpty() || m_lines.first() != QString::fromLatin1(kHeader)) {
            m_lineNo = 1;
            throw QStringLiteral("the header \"%1\" is missing").arg(QString::fromLatin1(kHeader));
        }
        RegistryKey *current = nullptr;
        QStringList currentPath;
        for (m_index = 1; m_index < m_lines.size(); ++m_index) {
            m_lineNo = m_index + 1;
            // Trimming ignores indentation and trailing spaces; a line starting with ";" is a
            // comment.
            const QString line = m_lines[m_index].trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[')) {
                currentPath = keyPath(line);
                // Missing parents are added too, so a file naming only [HKEY_CURRENT_USER\A\B]
                // still yields key A.
                data.createKey(currentPath);
                current = data.key(currentPath);
                continue;
            }
            if (!current)
                throw QStringLiteral("a value before the first key");
            current->setValue(value(line));
            current = data.key(currentPath);   // createKey may have moved keys
        }
        return data;
    }

    QStringList keyPath(const QString &line)
    {
        // Needs at least "[x]"; a line starting "[-" is refused rather than applied.
        if (!line.endsWith(u']') || line.size() < 3 || line[1] == u'-')
            throw QStringLiteral("a malformed key line");
        QStringList parts = line.mid(1, line.size() - 2).split(u'\\');
        // The root is compared without regard to case; "[HKEY_CURRENT_USER]" alone gives an empty
        // path, the root key itself.
        if (!sameName(parts.takeFirst(), kRoot))
            throw QStringLiteral("a key outside HKEY_CURRENT_USER");
        if (parts.size() > kMaxKeyDepth)
            throw QStringLiteral("a key nested deeper than %1 levels").arg(kMaxKeyDepth);
        for (const QString &part : parts)
            if (part.isEmpty())
                throw QStringLiteral("an empty key name");
        return parts;
    }

    RegistryValue value(const QString &line)
    {
        RegistryValue v;
        qsizetype pos = 0;
        if (line.startsWith(u'@'))
            pos = 1;
        else
            v.name = quotedString(line, pos);
        skipSpaces(line, pos);
        if (pos >= line.size() || line[pos] != u'=')
            throw QStringLiteral("\"=\" expected after the value name");
        ++pos;
        skipSpaces(line, pos);
        const QStringView rest = QStringView(line).mid(pos);
        if (rest.startsWith(u'"')) {
            v.text = quotedString(line, pos);
            // The line is trimmed, so only real text after the closing quotation mark is refused.
            if (pos != line.size())
                throw QStringLiteral("text after the end of a string value");
        } else if (rest.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const QStringView digits = rest.mid(6);
            bool ok = false;
            const uint number = digits.toUInt(&ok, 16);
            // Exactly eight digits: "dword:0000002a" gives 42, and "ffffffff" becomes -1 through
            // the cast below.
            if (!ok || digits.size() != 8)
                throw QStringLiteral("a dword value needs eight hexadecimal digits");
            v.type = RegistryValue::Type::Integer;
            v.number = qint32(number);
        } else if (rest.startsWith(u"hex(1):", Qt::CaseInsensitive)) {
            // Decoded into an ordinary string value, so it is written back quoted when it fits on
            // a line.
            v.text = utf16Text(hexBytes(rest.mid(7).toString()));
        } else if (const qsizetype colon = otherHexType(rest); colon > 0) {
            const qsizetype firstLine = m_index;
            // hexBytes runs only to check the bytes and move m_index past continuation lines; the
            // kept text is rebuilt from the raw lines so it is written back unchanged.
            hexBytes(rest.mid(colon + 1).toString());
            QStringList lines{rest.toString()};
            for (qsizetype i = firstLine + 1; i <= m_index; ++i)
                lines << m_lines[i];
            v.type = RegistryValue::Type::Kept;
            v.text = lines.join(u'\n');
        } else {
            throw QStringLiteral("a value type other than a string, a dword or hex bytes");
        }
        return v;
    }

    // "hex:" or "hex(N):" with N a hexadecimal type number: the position of
    // the colon, or -1.
    static qsizetype otherHexType(QStringView rest)
    {
        // Reached only after dword and hex(1) were tried. "hex(7):01" finds "):" at 5 and type 7,
        // returning 6; "hex():" finds it at 4 and is refused.
        if (!rest.startsWith(u"hex", Qt::CaseInsensitive))
            return -1;
        if (rest.mid(3).startsWith(u':'))
            return 3;
        const qsizetype close = rest.indexOf(u"):");
        if (!rest.mid(3).startsWith(u'(') || close < 5)
            return -1;
        bool ok = false;
        const uint type = rest.mid(4, close - 4).toUInt(&ok, 16);
        return ok && type <= 0xFFFF ? close + 1 : -1;
    }

    static void skipSpaces(const QString &line, qsizetype &pos)
    {
        while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
            ++pos;
    }

    // A "..." string starting at `pos`, with \\ and \" escaped; leaves `pos`
    // after the closing quotation mark.
    QString quotedString(const QString &line, qsizetype &pos)
    {
        if (pos >= line.size() || line[pos] != u'"')
            throw QStringLiteral("a quotation mark expected");
        QString result;
        for (++pos; pos < line.size(); ++pos) {
            const QChar c = line[pos];
            if (c == u'"') {
                ++pos;
                return result;
            }
            if (c == u'\\') {
                if (++pos >= line.size() || (line[pos] != u'\\' && line[pos] != u'"'))
                    throw QStringLiteral("an unknown escape in a string");
            }
            result += line[pos];
        }
        throw QStringLiteral("a string without its closing quotation mark");
    }

    // Comma-separated bytes, continued on the next line after a trailing "\".
    QByteArray hexBytes(QString bytes)
    {
        // Each continuation moves m_index forward, so parseAll resumes after the last line
        // consumed, and m_lineNo follows so errors name that line.
        while (bytes.trimmed().endsWith(u'\\')) {
            bytes = bytes.trimmed();
            bytes.chop(1);
            if (++m_index >= m_lines.size())
                throw QStringLiteral("a hex value continued past the end of the file");
            m_lineNo = m_index + 1;
            const QString next = m_lines[m_index].trimmed();
            if (next.isEmpty())
                throw QStringLiteral("a hex value continued onto an empty line");
            bytes += next;
        }
        QByteArray raw;
        // Empty parts are skipped, so a trailing comma, or "hex:" with no bytes, gives fewer or no
        // bytes without error.
        for (const QString &part : bytes.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint byte = part.trimmed().toUInt(&ok, 16);
            if (!ok || byte > 0xFF)
                throw QStringLiteral("a malformed byte in a hex value");
            raw.append(char(byte));
        }
        return raw;
    }

    static QString utf16Text(const QByteArray &raw)
    {
        // The reverse of hexString: bytes are paired low byte first and one terminating zero unit
        // is dropped; an odd count is refused.
        if (raw.size() % 2 != 0)
            throw QStringLiteral("an odd number of bytes in a UTF-16 string");
        QString text;
        for (qsizetype i = 0; i < raw.size(); i += 2)
            text += QChar(char16_t(uchar(raw[i]) | (uchar(raw[i + 1]) << 8)));
        if (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }

    QStringList m_lines;
    qsizetype m_index = 0;
    qsizetype m_lineNo = 0;
};

} // namespace

QString foldedRegistryName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    // Folding whole code points through UCS-4 treats a letter outside the BMP as one character
    // rather than two surrogate units.
    for (const char32_t c : name.toUcs4())
        folded += QStringView(QChar::fromUcs4(QChar::toCaseFolded(c)));
    return folded;
}

RegistryValue *RegistryKey::value(const QString &name)
{
    const auto found = m_positions.constFind(foldedRegistryName(name));
    return found == m_positions.cend() ? nullptr : &m_values[*found];
}

const RegistryValue *RegistryKey::value(const QString &name) const
{
    return const_cast<RegistryKey *>(this)->value(name);
}

void RegistryKey::setValue(const RegistryValue &v)
{
    // Replacing in place keeps the position and the first spelling: writing "COLOR" over "Color"
    // keeps the name "Color" with the new type and data.
    if (RegistryValue *existing = value(v.name)) {
        const QString name = existing->name;
        *existing = v;
        existing->name = name;
    } else {
        m_positions.insert(foldedRegistryName(v.name), m_values.size());
        m_values.append(v);
    }
}

bool RegistryKey::removeValue(const QString &name)
{
    const auto found = m_positions.constFind(foldedRegistryName(name));
    if (found == m_positions.cend())
        return false;
    const qsizetype removed = *found;
    m_values.removeAt(removed);
    m_positions.erase(found);
    // Every index above the removed one shifts down: removing b from a, b, c at 0, 1, 2 leaves c
    // at 1.
    for (qsizetype &position : m_positions)
        if (position > removed)
            --position;
    return true;
}

QStringList RegistryData::splitPath(const QString &path)
{
    // Empty parts are dropped, so doubled backslashes are ignored as well: "\A\\B\" gives A, B.
    return path.split(u'\\', Qt::SkipEmptyParts);
}

namespace {

QString foldedPath(const QStringList &path)
{
    return foldedRegistryName(path.join(u'\\'));
}

} // namespace

RegistryKey *RegistryData::key(const QStringList &path)
{
    const auto found = m_positions.constFind(foldedPath(path));
    return found == m_positions.cend() ? nullptr : &m_keys[*found];
}

const RegistryKey *RegistryData::key(const QStringList &path) const
{
    return const_cast<RegistryData *>(this)->key(path);
}

RegistryKey &RegistryData::createKey(const QStringList &path)
{
    // The last pass (depth equal to path.size()) creates path itself, so the lines after the loop
    // append only for an empty path, the root key. Appending may move keys, so pointers from key()
    // taken earlier must be fetched again.
    for (qsizetype depth = 1; depth <= path.size(); ++depth) {
        const QStringList parent = path.first(depth);
        if (!key(parent)) {
            m_positions.insert(foldedPath(parent), m_keys.size());
            m_keys.append(RegistryKey(parent));
        }
    }
    if (RegistryKey *existing = key(path))
        return *existing;
    m_positions.insert(foldedPath(path), m_keys.size());
    m_keys.append(RegistryKey(path));
    return m_keys.last();
}

QByteArray RegistryData::toRegFile() const
{
    QString text = QString::fromLatin1(kHeader) + u'\n';
    for (const RegistryKey &k : m_keys) {
        QStringList fullPath = k.path;
        fullPath.prepend(kRoot);
        text += QStringLiteral("\n[") + fullPath.join(u'\\') + QStringLiteral("]\n");
        for (const RegistryValue &v : k.values()) {
            text += v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
            text += u'=';
            if (v.type == RegistryValue::Type::Integer)
                text += QStringLiteral("dword:%1").arg(quint32(v.number), 8, 16, QChar(u'0'));
            else if (v.type == RegistryValue::Type::Kept)
                text += v.text;
            else if (fitsOnALine(v.text))
                text += quoted(v.text);
            else
                text += hexString(v.text);
            text += u'\n';
        }
    }
    return text.toUtf8();
}

std::optional<RegistryData> RegistryData::fromRegFile(const QByteArray &bytes, QString &error)
{
    QByteArray body = bytes;
    // Removing this three-byte prefix lets the first line still match the header exactly.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    // Any invalid byte sequence refuses the whole file before parsing.
    if (decoder.hasError()) {
        error = QStringLiteral("the file is not UTF-8 text");
        return std::nullopt;
    }
    return Parser(text).parse(error);
}
