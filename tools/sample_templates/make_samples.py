#!/usr/bin/env python3
"""Writes the sample .docx templates of the default catalog.

    python3 tools/sample_templates/make_samples.py data/templates

Only the standard library is used, and every zip entry carries a fixed date,
so running it again gives the same bytes and the checked-in files stay
reproducible. The contract sample is hand-written RTF beside them.
"""

import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
DOC_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
FIXED_DATE = (2026, 1, 1, 0, 0, 0)

ACCENT = "1F4E79"   # dark blue of headings and rules
SHADE = "DEEAF6"    # light blue of the table header

# Page: A4 with 2 cm side margins; the text column is 16.99 cm = 9632 twips.
TEXT_WIDTH = 9632


def run(text, bold=False, size=None, color=None):
    props = ""
    if bold:
        props += "<w:b/>"
    if color:
        props += f'<w:color w:val="{color}"/>'
    if size:
        props += f'<w:sz w:val="{size * 2}"/><w:szCs w:val="{size * 2}"/>'
    rpr = f"<w:rPr>{props}</w:rPr>" if props else ""
    return f'<w:r>{rpr}<w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def tab():
    return "<w:r><w:tab/></w:r>"


def para(*runs, style=None, align=None, after=None, before=None, tabs=None, border_bottom=False):
    props = ""
    if style:
        props += f'<w:pStyle w:val="{style}"/>'
    if border_bottom:
        props += (f'<w:pBdr><w:bottom w:val="single" w:sz="8" w:space="4" '
                  f'w:color="{ACCENT}"/></w:pBdr>')
    if tabs:
        props += "<w:tabs>" + "".join(
            f'<w:tab w:val="{kind}" w:pos="{pos}"/>' for kind, pos in tabs) + "</w:tabs>"
    if after is not None or before is not None:
        props += "<w:spacing" + (f' w:before="{before}"' if before is not None else "") + \
                 (f' w:after="{after}"' if after is not None else "") + "/>"
    if align:
        props += f'<w:jc w:val="{align}"/>'
    ppr = f"<w:pPr>{props}</w:pPr>" if props else ""
    return f"<w:p>{ppr}{''.join(runs)}</w:p>"


def text_para(text, **kw):
    return para(run(text), **kw)


def cell(content, width, shade=None, align=None, bold=False):
    shading = f'<w:shd w:val="clear" w:color="auto" w:fill="{shade}"/>' if shade else ""
    return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/>{shading}</w:tcPr>'
            + para(run(content, bold=bold), align=align, after=0) + "</w:tc>")


def table(widths, header, rows, footer):
    border = f'w:val="single" w:sz="4" w:space="0" w:color="{ACCENT}"'
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    aligns = ["left"] + ["right"] * (len(widths) - 1)

    def row(values, shade=None, bold=False, header_row=False):
        trpr = "<w:trPr><w:tblHeader/></w:trPr>" if header_row else ""
        return "<w:tr>" + trpr + "".join(
            cell(v, w, shade, a, bold) for v, w, a in zip(values, widths, aligns)) + "</w:tr>"

    body = row(header, SHADE, True, True) + "".join(row(r) for r in rows) + row(footer, bold=True)
    return (f'<w:tbl><w:tblPr><w:tblW w:w="{sum(widths)}" w:type="dxa"/>'
            f"<w:tblBorders><w:top {border}/><w:bottom {border}/>"
            f"<w:insideH {border}/></w:tblBorders>"
            '<w:tblCellMar><w:top w:w="60" w:type="dxa"/><w:left w:w="100" w:type="dxa"/>'
            '<w:bottom w:w="60" w:type="dxa"/><w:right w:w="100" w:type="dxa"/></w:tblCellMar>'
            f"</w:tblPr><w:tblGrid>{grid}</w:tblGrid>{body}</w:tbl>")


STYLES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="{W_NS}">
<w:docDefaults>
<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans" w:cs="Liberation Sans" w:eastAsia="Liberation Sans"/><w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="en-GB"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>
<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>
<w:pPr><w:spacing w:before="240" w:after="240"/></w:pPr><w:rPr><w:b/><w:color w:val="{ACCENT}"/><w:sz w:val="36"/><w:szCs w:val="36"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>
<w:pPr><w:keepNext/><w:spacing w:before="240" w:after="80"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:color w:val="{ACCENT}"/><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Sender"><w:name w:val="Sender"/><w:basedOn w:val="Normal"/><w:qFormat/>
<w:pPr><w:spacing w:after="0"/><w:jc w:val="right"/></w:pPr><w:rPr><w:color w:val="595959"/><w:sz w:val="18"/><w:szCs w:val="18"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Address"><w:name w:val="Address"/><w:basedOn w:val="Normal"/><w:qFormat/>
<w:pPr><w:spacing w:after="0"/></w:pPr></w:style>
<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>
</w:styles>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
</Types>
"""

PACKAGE_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG_REL}">
<Relationship Id="rId1" Type="{DOC_REL}/officeDocument" Target="word/document.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
</Relationships>
"""

DOCUMENT_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG_REL}">
<Relationship Id="rId1" Type="{DOC_REL}/styles" Target="styles.xml"/>
<Relationship Id="rId2" Type="{DOC_REL}/footer" Target="footer1.xml"/>
</Relationships>
"""


def core_properties(title):
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:title>{escape(title)}</dc:title><dc:creator>Quillmere</dc:creator>
</cp:coreProperties>
"""


def document(body):
    section = ('<w:sectPr><w:footerReference w:type="default" r:id="rId2"/>'
               '<w:pgSz w:w="11906" w:h="16838"/>'
               '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" '
               'w:header="567" w:footer="567" w:gutter="0"/></w:sectPr>')
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:document xmlns:w="{W_NS}" xmlns:r="{R_NS}"><w:body>'
            f"{''.join(body)}{section}</w:body></w:document>\n")


# Every page's footer: the sender's details, small and grey, which the
# profile fills as it fills the letterhead.
def footer():
    line = para(run("{{Company}} · {{Address}} · {{Zip}} {{City}} · {{Website}}", size=8,
                    color="7F7F7F"), align="center", after=0)
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:ftr xmlns:w="{W_NS}" xmlns:r="{R_NS}">{line}</w:ftr>\n')


def write_docx(path, title, body):
    parts = [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("docProps/core.xml", core_properties(title)),
        ("word/document.xml", document(body)),
        ("word/_rels/document.xml.rels", DOCUMENT_RELS),
        ("word/styles.xml", STYLES),
        ("word/footer1.xml", footer()),
    ]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts:
            entry = zipfile.ZipInfo(name, FIXED_DATE)
            entry.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(entry, text.encode("utf-8"))


def sender_block():
    return [
        para(run("{{Company}}", bold=True, size=14, color=ACCENT), style="Sender"),
        text_para("{{Address}}", style="Sender"),
        text_para("{{Zip}} {{City}}, {{Country}}", style="Sender"),
        text_para("Phone {{Phone}} · {{Email}}", style="Sender"),
        text_para("{{Website}}", style="Sender", after=480),
    ]


def letter():
    return sender_block() + [
        text_para("{{ClientName}}", style="Address"),
        text_para("{{ClientCompany}}", style="Address"),
        text_para("{{ClientAddress}}", style="Address", after=360),
        para(run("{{City}}, {{Date}}"), align="right", after=360),
        para(run("{{Subject}}", bold=True), after=240),
        text_para("Dear {{ClientName}},"),
        text_para("Thank you for your enquiry. We are pleased to confirm that {{Company}} "
                  "can supply the items you asked about, and we have set out our offer in "
                  "the enclosed document."),
        text_para("Should you have any questions, please call me on {{Phone}} "
                  "(extension {{PhoneExt}}) or write to {{Email}}. We look forward to "
                  "working with {{ClientCompany}}."),
        text_para("Yours sincerely,", before=240, after=720),
        para(run("{{FirstName}} {{LastName}}", bold=True), after=0),
        text_para("{{JobTitle}}, {{Department}}"),
    ]


def offer():
    widths = [4632, 1400, 1800, 1800]
    items = [
        ("Office chair, ergonomic, black", "12", "189.00", "2,268.00"),
        ("Height-adjustable desk, 160 × 80 cm", "6", "420.00", "2,520.00"),
        ("Monitor arm, double", "6", "75.50", "453.00"),
        ("Delivery and assembly", "1", "250.00", "250.00"),
    ]
    return sender_block() + [
        para(run("Offer {{OfferNumber}}"), style="Title", border_bottom=True),
        para(run("For:", bold=True), tab(), run("{{ClientCompany}}, {{ClientAddress}}"),
             tabs=[("left", 1700)], after=0),
        para(run("Date:", bold=True), tab(), run("{{Date}}"), tabs=[("left", 1700)], after=0),
        para(run("Valid until:", bold=True), tab(), run("{{ValidUntil}}"),
             tabs=[("left", 1700)], after=240),
        text_para("Dear {{ClientName}}, we are pleased to offer the following:"),
        table(widths, ("Item", "Quantity", "Unit price", "Amount"), items,
              ("Total (GBP, excluding VAT)", "", "", "5,491.00")),
        text_para("Terms", style="Heading1"),
        text_para("Prices are in pounds sterling and exclude VAT. Delivery within "
                  "{{DeliveryTime}} of your order; payment within 30 days of the invoice."),
        text_para("To accept this offer, please reply to {{Email}} quoting {{OfferNumber}}.",
                  after=480),
        para(run("{{FirstName}} {{LastName}}", bold=True), after=0),
        text_para("{{JobTitle}}, {{Company}}"),
    ]


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "data/templates")
    target.mkdir(parents=True, exist_ok=True)
    write_docx(target / "Letter.docx", "Letter", letter())
    write_docx(target / "Price offer.docx", "Price offer", offer())


if __name__ == "__main__":
    main()
