#pragma once
// Random templates written by code, each with the text its main story must
// read as, worked out from how the template was put together (not by reading
// it back).

#include "story_model.h"

#include <QString>
#include <random>
#include <vector>

class RandomSource {
public:
    explicit RandomSource(quint32 seed) : m_rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename List>
    auto pick(const List &list) { return list.at(below(int(list.size()))); }

    // Plain text of up to `tokens` pieces rich in brackets and tags.
    QString text(const QString &left, const QString &right, int tokens);

private:
    std::mt19937 m_rng;
};

// A .docx whose body holds paragraphs split into runs at random points,
// tables (nested too), hyperlinks, content controls, tracked insertions,
// deletions and moves, simple and complex fields, ruby, alternate content,
// breaks, tabs, symbols, drawings, text boxes and section ends; a header, a
// footnotes part (separators and one or two notes) and a text box (with or
// without its VML copy) made alike. Returns the text of the main story, the
// header, the footnotes and the text box; `source` receives the parts' XML.
std::vector<ModelText> writeRandomDocx(const QString &path, RandomSource &random,
                                       const QString &left, const QString &right, QString *source);

// An RTF file whose text comes in nested groups, through code pages (\'hh
// under single- and double-byte fonts), \u escapes with fallbacks, \upr,
// fields, pictures, skipped destinations, tracked deletions, tables and
// section breaks; a header, one or two footnotes and a text box (with or
// without its copy for older readers) made alike. Returns the text of the
// main story, the header, the footnotes and the text box; `source` receives
// the file's text.
std::vector<ModelText> writeRandomRtf(const QString &path, RandomSource &random,
                                      const QString &left, const QString &right, QString *source);
