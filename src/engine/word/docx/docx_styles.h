#pragma once
// The style sheet of a .docx document: effective character format of a run
// or paragraph mark (direct properties, character style, paragraph style,
// table style with its conditional formats, document defaults, theme fonts,
// toggle properties) and paragraph alignment. One per document: it caches
// where the document's table rows stand. A copy shares the read style sheet
// (never changed after load) and the styles resolved so far, and keeps
// caches of its own, so copies may be used on different threads.

#include "engine/word/char_format.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

class DocxPackage;

class DocxStyles {
public:
    DocxStyles();
    DocxStyles(const DocxStyles &other);
    DocxStyles &operator=(const DocxStyles &) = delete;

    // Reads the package's styles and theme parts; either may be absent or
    // empty. Throws QmError for a part that cannot be read safely.
    void load(const DocxPackage &package);

    // Format of the text under run properties `rPr` (a run's w:rPr or a
    // paragraph mark's; may be null) in `paragraph`.
    CharFormat format(pugi::xml_node rPr, pugi::xml_node paragraph) const;
    // The highlight the styles alone give that text (0 for none).
    int inheritedHighlight(pugi::xml_node rPr, pugi::xml_node paragraph) const;
    // The w:jc value in force for `paragraph` ("left" when none).
    QString alignment(pugi::xml_node paragraph) const;

private:
    struct Props {
        std::optional<QString> font;
        std::optional<int> halfPoints;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> strike;
        std::optional<bool> underline;
        std::optional<quint32> color;
        std::optional<int> highlight;
        std::optional<QString> alignment;
        QString characterStyle;

        void inherit(const Props &base);
    };

    Props parse(pugi::xml_node rPr) const;
    const Props &style(const QString &id, int depth = 0) const;
    // The w:tblStylePr of `type` along the style's basedOn chain.
    Props conditional(const QString &id, const QString &type, int depth = 0) const;
    QString tableProperty(const QString &id, const char *name, int depth = 0) const;
    // What the table style gives text in the cell holding `paragraph`.
    Props tableLayer(pugi::xml_node paragraph) const;
    QString paragraphStyleId(pugi::xml_node paragraph) const;
    // The resolved style of `paragraph`, looked up by the bytes of its
    // w:pStyle value.
    const Props &paragraphStyle(pugi::xml_node paragraph) const;

    std::shared_ptr<pugi::xml_document> styles_;
    QHash<QString, pugi::xml_node> byId_;
    QString defaultParagraphStyle_;
    QString defaultCharacterStyle_;
    QString defaultTableStyle_;
    Props defaults_;
    QHash<QString, QString> themeFonts_;
    struct QStringHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Node-based maps: a reference to a resolved style stays valid while
    // others are added.
    mutable std::unordered_map<QString, Props, QStringHash> resolved_;
    mutable std::unordered_map<std::string, const Props *, BytesHash, std::equal_to<>> paragraphStyles_;
    // Index and count of the rows of each table seen, by w:tr.
    mutable QHash<const void *, std::pair<int, int>> rows_;
};
