#pragma once
// What the RTF rendering of a .docx shows beyond character formats: paragraph
// layout (indents, spacing, borders, shading, tabs) through styles and
// numbering, the extra run properties, list labels, table cells as the table
// style draws them, and the first section's page. Read-only over styles.xml
// and numbering.xml.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

class DocxPackage;

namespace docxrtf {

struct Border {
    int width = 0;   // twips; 0 for none
    quint32 color = 0xFF000000u;
    bool doubleLine = false;
};

struct TabStop {
    int position = 0;
    char kind = 'l';     // l, c, r, d
    char leader = 0;     // '.', '-', '_'
};

struct ParagraphLayout {
    int left = 0, right = 0, firstLine = 0;   // firstLine negative: hanging
    int before = 0, after = 0;
    int line = 240;
    char lineRule = 'a';   // a auto (240ths of a line), l at least, e exactly
    bool keepNext = false, pageBreakBefore = false;
    quint32 shading = 0xFF000000u;
    Border top, bottom, left_, right_;
    std::vector<TabStop> tabs;
};

struct RunExtras {
    bool caps = false, smallCaps = false, hidden = false;
    int vertical = 0;   // 1 superscript, -1 subscript
    quint32 shading = 0xFF000000u;
};

struct Label {
    QString text;        // empty: no label
    QString font;        // a font of its own, empty for the paragraph's
    bool tab = true;     // followed by a tab (else by a space or nothing)
    bool space = false;
};

struct CellLayout {
    quint32 shading = 0xFF000000u;
    Border top, bottom, left, right;
    char vertical = 't';   // t, c, b
    int span = 1;
    char merge = 0;        // 'f' first of a vertical merge, 'c' continued
};

struct TableLayout {
    int indent = 0;
    int marginLeft = 108, marginRight = 108;
    char alignment = 'l';
};

struct Page {
    int width = 12240, height = 15840;
    int left = 1800, right = 1800, top = 1440, bottom = 1440;
};

class Layout {
public:
    explicit Layout(const DocxPackage &package);
    ~Layout();

    ParagraphLayout paragraph(pugi::xml_node p) const;
    RunExtras run(pugi::xml_node rPr, pugi::xml_node p) const;
    // The list label of `p`; counts it, so call once per paragraph in order.
    Label label(pugi::xml_node p);
    TableLayout table(pugi::xml_node tbl) const;
    // Cell `column` of `rowCount` rows, row `row` of `tbl`.
    CellLayout cell(pugi::xml_node tbl, pugi::xml_node tc, int row, int rowCount, int column,
                    int columnCount) const;
    Page page(pugi::xml_node body) const;

private:
    struct Level {
        int start = 1;
        QString format;
        QString text;
        QString font;
        QString suffix;
        pugi::xml_node pPr;
    };
    std::vector<pugi::xml_node> styleChain(const QString &id) const;
    std::vector<pugi::xml_node> paragraphSources(pugi::xml_node p) const;
    QString paragraphStyle(pugi::xml_node p) const;
    std::pair<int, int> numbering(pugi::xml_node p) const;   // numId, ilvl
    const Level *level(int numId, int ilvl) const;
    QString tableStyle(pugi::xml_node tbl) const;

    pugi::xml_document styles_;
    pugi::xml_document numbering_;
    QHash<QString, pugi::xml_node> byId_;
    QString defaultParagraphStyle_;
    QString defaultTableStyle_;
    pugi::xml_node defaultPPr_, defaultRPr_;
    QHash<int, int> numToAbstract_;
    QHash<int, QHash<int, int>> startOverrides_;
    QHash<int, QHash<int, Level>> levels_;   // by abstract number, level
    QHash<int, std::vector<int>> counters_;  // by numId
};

} // namespace docxrtf
