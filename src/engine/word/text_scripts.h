#pragma once
// Which kinds of characters a text holds, as word processors split a run's
// fonts: East Asian text and complex-script text each take a font of their
// own besides the Latin one.

#include <QStringView>

struct TextScripts {
    // CJK ideographs, kana, hangul and their punctuation and full-width forms.
    bool eastAsian = false;
    // Right-to-left scripts and the South and South-East Asian ones.
    bool complexScript = false;
};

TextScripts textScripts(QStringView text);
