#!/usr/bin/env python3
"""How much the preview looks like the document: LibreOffice renders each
.docx and its preview RTF (quillmere-fill preview) to PDF, pdftoppm makes
page 1 of each a PNG, and the
two pages are scored 0..100 by the normalised cross-correlation of their ink,
blurred a little so that a line moved by a pixel or two still counts as
alike. With --libreoffice-rtf, LibreOffice's own RTF export of each file is
scored the same way, as the yardstick.

usage: preview_likeness.py [--fill build/bin/quillmere-fill] [--work DIR]
                           [--libreoffice-rtf] [FILE.docx | FOLDER]...
Folders default to ../shared/corpus/docx. Needs soffice, pdftoppm (poppler-utils)
and ImageMagick.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

SIZE = "170x220!"   # every page is compared at this size (about 20 dpi)


def soffice(work, target, outdir, files):
    """Converts `files` in one LibreOffice run (a private profile)."""
    if not files:
        return
    outdir.mkdir(parents=True, exist_ok=True)
    profile = (work / "lo-profile").resolve().as_uri()
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", target,
                    "--outdir", str(outdir)] + [str(f) for f in files],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800, check=False)


def render(work, outdir, files):
    """Page 1 of each file as outdir/STEM.png, through LibreOffice's PDF."""
    pdfs = work / "pdf" / outdir.name
    soffice(work, "pdf", pdfs, [f for f in files if not (outdir / (f.stem + ".png")).exists()])
    outdir.mkdir(parents=True, exist_ok=True)
    for pdf in pdfs.glob("*.pdf"):
        target = outdir / (pdf.stem + ".png")
        if not target.exists():
            subprocess.run(["pdftoppm", "-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", str(pdf),
                            str(target.with_suffix(""))], check=False)


def ink(png, out):
    subprocess.run(["convert", str(png), "-background", "white", "-flatten", "-colorspace", "Gray",
                    "-resize", SIZE, "-blur", "0x1.5", "-negate", str(out)], check=True)


def mean_ink(png):
    r = subprocess.run(["convert", str(png), "-format", "%[fx:mean]", "info:"], capture_output=True, text=True)
    return float(r.stdout or 0)


def score(page, other, work):
    if not page.exists() or not other.exists():
        return 0.0
    a, b = work / "a.png", work / "b.png"
    ink(page, a)
    ink(other, b)
    ia, ib = mean_ink(a), mean_ink(b)
    if ia < 1e-4 or ib < 1e-4:   # a blank page is like a blank page only
        return 100.0 if ia < 1e-4 and ib < 1e-4 else 0.0
    r = subprocess.run(["compare", "-metric", "NCC", str(a), str(b), "null:"], capture_output=True, text=True)
    try:
        return max(0.0, min(1.0, float(r.stderr.split()[0]))) * 100
    except (ValueError, IndexError):
        return 0.0


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fill", default=str(root / "build/bin/quillmere-fill"))
    parser.add_argument("--work", help="folder for the renderings (kept); a temporary one by default")
    parser.add_argument("--libreoffice-rtf", action="store_true")
    parser.add_argument("inputs", nargs="*", default=[str(root.parent / "shared/corpus/docx")])
    args = parser.parse_args()
    if not all(shutil.which(t) for t in ("soffice", "pdftoppm", "compare")):
        sys.exit("needs soffice, pdftoppm and ImageMagick's compare")

    docs = []
    for name in args.inputs:
        p = Path(name)
        docs += sorted(p.glob("*.docx")) if p.is_dir() else [p]
    work = Path(args.work or tempfile.mkdtemp(prefix="likeness-")).resolve()
    for sub in ("docx", "rtf", "lortf", "page", "preview", "lopage"):
        (work / sub).mkdir(parents=True, exist_ok=True)

    previews = []
    for d in docs:
        out = work / "rtf" / (d.stem + ".rtf")
        if subprocess.run([args.fill, "preview", str(d), "-o", str(out)], capture_output=True).returncode == 0:
            previews.append(out)
        else:
            print(f"{d.name}: no preview", file=sys.stderr)
    # LibreOffice names its output after the input's stem: copies keep the pages apart.
    for d in docs:
        shutil.copy(d, work / "docx" / d.name)
    render(work, work / "page", list((work / "docx").glob("*.docx")))
    render(work, work / "preview", previews)
    if args.libreoffice_rtf:
        soffice(work, "rtf", work / "lortf", list((work / "docx").glob("*.docx")))
        render(work, work / "lopage", list((work / "lortf").glob("*.rtf")))

    scores, yardstick = {}, {}
    for d in docs:
        page = work / "page" / (d.stem + ".png")
        scores[d.name] = score(page, work / "preview" / (d.stem + ".png"), work)
        if args.libreoffice_rtf:
            yardstick[d.name] = score(page, work / "lopage" / (d.stem + ".png"), work)
    for name, s in sorted(scores.items(), key=lambda kv: kv[1]):
        extra = f"   (LibreOffice RTF {yardstick[name]:5.1f})" if name in yardstick else ""
        print(f"{s:5.1f}  {name}{extra}")
    if scores:
        print(f"preview:          mean {statistics.mean(scores.values()):.1f}, worst {min(scores.values()):.1f}"
              f" over {len(scores)} documents")
    if yardstick:
        print(f"LibreOffice RTF:  mean {statistics.mean(yardstick.values()):.1f}, worst {min(yardstick.values()):.1f}")
    print(f"renderings in {work}")


if __name__ == "__main__":
    main()
