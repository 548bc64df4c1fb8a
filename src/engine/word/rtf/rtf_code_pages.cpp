/*
 * Decodes the bytes of RTF text under Windows code pages into UTF-16. Each code page gets a table
 * built on first use and cached. The table holds the character of every single byte and, for
 * double-byte pages, which bytes lead a pair, plus an iconv descriptor kept open to decode pairs
 * on demand. Symbol fonts map bytes directly. A code page iconv cannot open falls back to CP1252,
 * and to bytes read as themselves when even that fails.
 */
#include "engine/word/rtf/rtf_code_pages.h"

#include <iconv.h>

#include <cerrno>

namespace {

// iconv's name for each supported code page; nullptr for any other, which table() then opens as
// CP1252.
const char *iconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "CP1361";
    case 10000: return "MACINTOSH";
    default: return nullptr;
    }
}

// The code pages whose characters may take two bytes; only these get lead bytes and a kept pair
// descriptor.
bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
        || codePage == 1361;
}

// Converts `bytes` to UTF-16; returns the number of units written, -1 when the
// bytes are incomplete, -2 when they are invalid.
int convert(iconv_t cd, const char *bytes, size_t length, char16_t *out, size_t outUnits)
{
    // Resets the descriptor's shift state, so that an earlier conversion, failed or not, leaves
    // nothing behind for this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(bytes);
    size_t inLeft = length;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = outUnits * sizeof(char16_t);
    // EINVAL means the input ends inside a multibyte sequence, which is how a lone lead byte shows
    // up; any other error counts as invalid.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return errno == EINVAL ? -1 : -2;
    // Code pages with combining marks (1255, 1258) hold a base letter back.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // Units written are the consumed output bytes, halved: with 4 units of room and 2 bytes left,
    // (8 - 2) / 2 = 3.
    return int((outUnits * sizeof(char16_t) - outLeft) / sizeof(char16_t));
}

} // namespace

int codePageOfCharset(int charset, int ansiCodePage)
{
    // Any charset not listed here takes `ansiCodePage`.
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return ansiCodePage;
    }
}

// Owns its pair descriptor and closes it on destruction.
struct RtfCodePages::Table {
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    iconv_t pairs = iconv_t(-1);   // double-byte code pages only

    ~Table()
    {
        if (pairs != iconv_t(-1))
            iconv_close(pairs);
    }
};

RtfCodePages::RtfCodePages() = default;
RtfCodePages::~RtfCodePages() = default;

// The returned reference stays valid after later insertions, because the hash holds shared
// pointers and rehashing moves only the pointers, not the tables.
RtfCodePages::Table &RtfCodePages::table(int codePage)
{
    auto it = m_tables.find(codePage);
    if (it != m_tables.end())
        return **it;
    auto t = std::make_shared<Table>();
    // Every byte starts as itself, so bytes below 0x80, and any byte iconv cannot map, read as
    // that code point.
    for (int b = 0; b < 256; ++b)
        t->single[b] = char16_t(b);
    if (codePage == kSymbolCodePage) {
        // From 0x20 up a byte becomes U+F000 + byte, so 0x41 gives U+F041; control bytes stay as
        // they are.
        for (int b = 0x20; b < 256; ++b)
            t->single[b] = char16_t(0xF000 + b);
    } else {
        const char *name = iconvName(codePage);
        iconv_t cd = iconv_open("UTF-16LE", name ? name : "CP1252");
        if (cd == iconv_t(-1))
            cd = iconv_open("UTF-16LE", "CP1252");
        if (cd != iconv_t(-1)) {
            // An incomplete one-byte result marks a lead byte, but only on double-byte pages; an
            // invalid result leaves the byte as itself.
            for (int b = 0x80; b < 256; ++b) {
                const char byte = char(b);
                char16_t out[2];
                const int n = convert(cd, &byte, 1, out, 2);
                if (n == 1)
                    t->single[b] = out[0];
                else if (n == -1 && isDoubleByte(codePage))
                    t->lead[b] = true;
            }
            // The descriptor is kept only where pairs will be decoded later; otherwise it is
            // closed here.
            if (isDoubleByte(codePage))
                t->pairs = cd;
            else
                iconv_close(cd);
        }
    }
    // The reference is taken before `t` is moved into the hash.
    Table &result = *t;
    m_tables.insert(codePage, std::move(t));
    return result;
}

bool RtfCodePages::isLeadByte(int codePage, unsigned char byte)
{
    // The check comes first, so single-byte pages never build a table just to answer false.
    return isDoubleByte(codePage) && table(codePage).lead[byte];
}

char16_t RtfCodePages::decode(int codePage, unsigned char byte)
{
    return table(codePage).single[byte];
}

QString RtfCodePages::decodePair(int codePage, unsigned char lead, unsigned char trail)
{
    Table &t = table(codePage);
    // No pair descriptor: either a single-byte page, or one where iconv opened nothing.
    if (t.pairs == iconv_t(-1))
        return {};
    const char bytes[2] = {char(lead), char(trail)};
    char16_t out[4];
    const int n = convert(t.pairs, bytes, 2, out, 4);
    // Incomplete or invalid pairs, and pairs that yield no unit, give an empty string.
    if (n <= 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(out), n);
}
