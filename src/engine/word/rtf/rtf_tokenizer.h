#pragma once
// Splits RTF bytes into tokens (group braces, control words with their
// parameter, control symbols, plain text bytes, \bin data) without copying.

#include <QByteArray>
#include <QByteArrayView>
#include <climits>
#include <cstdint>

struct RtfToken {
    enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Text, HexByte, Binary };
    Kind kind = End;
    qsizetype start = 0;      // first byte of the token
    qsizetype end = 0;        // one past its last byte, a space delimiter included
    QByteArrayView name;      // control word letters
    int param = 0;
    bool hasParam = false;
    char symbol = 0;          // control symbol, or the text byte
    bool openEnded = false;   // a control word not ended by a consumed space, or a
                              // broken \' escape: a letter, digit, '-' or space
                              // written next would change it

    bool is(const char *word) const { return kind == Word && name == QByteArrayView(word); }
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView data) : m_data(data) {}

    RtfToken next();
    qsizetype position() const { return m_pos; }
    // Skips `count` bytes of \bin data (as many as the file holds).
    RtfToken binary(qsizetype start, qint64 count);

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};
