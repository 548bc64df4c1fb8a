#!/usr/bin/env python3
"""Peak memory and time of one `quillmere-fill build` against the size of the document part.

For each size (MB of word/document.xml) a template of paragraphs of running text,
each with one of 100 tags, is generated; the build fills every tag and writes a
.docx. Prints the part's size, the process's peak resident memory, their ratio
and the wall time.

  bench/large_part_memory.py [--quillmere build/bin/quillmere-fill] [16 64 256]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from docx_templates import WORDS, paragraph, run, tag_runs, write_docx

ROOT = Path(__file__).resolve().parent.parent


def paragraphs(part_bytes):
    written = 0
    i = 0
    while written < part_bytes:
        p = paragraph([run(WORDS), *tag_runs(f'Field{i % 100}', i), run(WORDS)])
        written += len(p)
        i += 1
        yield p


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--quillmere', default=str(ROOT / 'build' / 'bin' / 'quillmere-fill'))
    ap.add_argument('sizes', nargs='*', type=int, default=[16, 64, 256])
    args = ap.parse_args()
    work = Path(tempfile.mkdtemp(prefix='qm-large-'))
    env = dict(os.environ, XDG_CONFIG_HOME=str(work / 'config'), XDG_DATA_HOME=str(work / 'data'))
    values = work / 'values.json'
    values.write_text(json.dumps({f'Field{i}': f'value {i}' for i in range(100)}))
    print(f'{"part MB":>8}{"peak MB":>9}{"peak/part":>11}{"seconds":>9}')
    try:
        for size in args.sizes:
            template = work / f'large{size}.docx'
            write_docx(template, paragraphs(size << 20))
            out = work / 'out.docx'
            start = time.perf_counter()
            p = subprocess.Popen([args.quillmere, 'build', str(template), '-o', str(out),
                                  '--values', str(values)], stdout=subprocess.DEVNULL, env=env)
            _, status, usage = os.wait4(p.pid, 0)
            elapsed = time.perf_counter() - start
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f'quillmere-fill failed on the {size} MB part')
            peak = usage.ru_maxrss / 1024.0
            print(f'{size:>8}{peak:>9.0f}{peak / size:>11.1f}{elapsed:>9.2f}', flush=True)
            template.unlink()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
