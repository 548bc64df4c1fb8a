/*
 * Maps each ProfilesImage to a desktop theme icon name and a drawing on a 16 by 16 SVG canvas, and
 * profilesIcon asks the theme first, falling back to an icon built from the drawing. The fallback
 * renders the SVG through QImageReader at 16, 24, 32 and 48 pixels, so the icon holds one pixmap
 * per size and is not scaled from a single bitmap. ownIcon runs on every call, whether or not the
 * theme supplies the icon.
 */
#include "profiles/ui/profiles_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace {

struct ImageSource {
    const char *themeName;
    const char *svg; // our own drawing, 16 by 16
};

// A head and shoulders, the sign of a person.
#define QM_PERSON "<circle cx='6' cy='5' r='3' fill='#5B7FB5'/>" \
                  "<path d='M1 14c0-3 2.2-5 5-5s5 2 5 5z' fill='#5B7FB5'/>"
// These fragments are spliced into several drawings by string-literal concatenation and are
// undefined after the table so the short names go no further.
#define QM_PENCIL "<path d='M9 14l1-3 5-5 2 2-5 5z' fill='#E8B04A' stroke='#6B3A1F' stroke-width='.8'/>"
#define QM_SHEET "<rect x='2.5' y='1.5' width='11' height='13' rx='1' fill='#fff' stroke='#3B5A82'/>"

// Indexed by the enum's value: the nine entries follow ProfilesImage's nine enumerators in order,
// so a new image needs its entry at the matching place.
const ImageSource Sources[] = {
    {"contact-new", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>" QM_PERSON
                    "<path d='M12.5 8v6M9.5 11h6' stroke='#2E8B3D' stroke-width='2'/></svg>"},
    {"document-properties", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>" QM_PERSON
                            QM_PENCIL "</svg>"},
    {"edit-delete", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
                    "<path d='M3.5 3.5l9 9M12.5 3.5l-9 9' stroke='#C0392B' stroke-width='2.5'"
                    " stroke-linecap='round'/></svg>"},
    {"system-users", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
                     "<circle cx='11' cy='4.5' r='2.5' fill='#8FA8CF'/>"
                     "<path d='M7 13c0-2.6 1.8-4.5 4-4.5s4 1.9 4 4.5z' fill='#8FA8CF'/>" QM_PERSON "</svg>"},
    {"x-office-address-book", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
                              "<rect x='1.5' y='3.5' width='13' height='9' rx='1' fill='#EAF2FB' stroke='#3B5A82'/>"
                              "<circle cx='5' cy='7' r='1.6' fill='#5B7FB5'/>"
                              "<path d='M2.8 11c0-1.4 1-2.3 2.2-2.3s2.2.9 2.2 2.3z' fill='#5B7FB5'/>"
                              "<path d='M8.5 6.5h4.5M8.5 8.5h4.5M8.5 10.5h3' stroke='#3B5A82'/></svg>"},
    {"view-list-details", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>" QM_SHEET
                          "<path d='M4.5 5h2M4.5 8h2M4.5 11h2' stroke='#3B5A82'/>"
                          "<path d='M8 5h3.5M8 8h3.5M8 11h3.5' stroke='#2E8B3D'/></svg>"},
    {"document-new", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>" QM_SHEET
                     "<path d='M4.5 5h7M4.5 8h4' stroke='#3B5A82'/>"
                     "<path d='M11.5 9v6M8.5 12h6' stroke='#2E8B3D' stroke-width='2'/></svg>"},
    {"list-add", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
                 "<path d='M8 2.5v11M2.5 8h11' stroke='#2E8B3D' stroke-width='3' stroke-linecap='round'/></svg>"},
    {"document-edit", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>" QM_SHEET
                      "<path d='M4.5 5h7M4.5 8h4' stroke='#3B5A82'/>" QM_PENCIL "</svg>"},
};

#undef QM_PERSON
#undef QM_PENCIL
#undef QM_SHEET

// The byte array wraps the string without a file, and setScaledSize makes the reader render the
// vector drawing at the requested size. If no SVG image plugin is available or the markup fails to
// parse, read() yields a null image and so a null pixmap.
QPixmap drawing(const char *svg, int size)
{
    QByteArray data(svg);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(size, size));
    return QPixmap::fromImage(reader.read());
}

QIcon ownIcon(const char *svg)
{
    QIcon icon;
    // Null pixmaps are skipped; if every size fails, the icon is null and the theme lookup falls
    // back to an empty icon.
    for (int size : {16, 24, 32, 48}) {
        const QPixmap pixmap = drawing(svg, size);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon profilesIcon(ProfilesImage image)
{
    // The argument must be one of the nine enumerators, since its value is used directly as the
    // table index.
    const ImageSource &source = Sources[int(image)];
    return QIcon::fromTheme(QLatin1String(source.themeName), ownIcon(source.svg));
}
