#pragma once
// Windows code pages of RTF text (\ansicpg, a font's \fcharset or \cpg),
// decoded to UTF-16 through glibc's iconv. An unknown code page reads as 1252.

#include <QHash>
#include <QString>
#include <array>
#include <memory>

// The code page of a font character set (\fcharsetN); `ansiCodePage` for the
// default character set and for sets without a code page of their own.
int codePageOfCharset(int charset, int ansiCodePage);

// Code page number for symbol fonts: bytes map to U+F000 + byte, as a word
// processor shows them.
inline constexpr int kSymbolCodePage = 42;

class RtfCodePages {
public:
    RtfCodePages();
    ~RtfCodePages();
    RtfCodePages(const RtfCodePages &) = delete;
    RtfCodePages &operator=(const RtfCodePages &) = delete;

    // Whether `byte` starts a two-byte character in `codePage`.
    bool isLeadByte(int codePage, unsigned char byte);
    // The character of one byte.
    char16_t decode(int codePage, unsigned char byte);
    // The characters of a lead and a trail byte (empty when they form none).
    QString decodePair(int codePage, unsigned char lead, unsigned char trail);

private:
    struct Table;
    Table &table(int codePage);

    QHash<int, std::shared_ptr<Table>> m_tables;
};
