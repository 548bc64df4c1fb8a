#!/usr/bin/env python3
"""Whole-process latency of one `quillmere-fill build` of a three-page template.

Makes a template of about 60 paragraphs with 30 tags (some split over two runs
by a proofing mark, some bold), then runs

  quillmere-fill build TEMPLATE.docx -o OUT.docx --set Name=Value ...

N times, each into a fresh output name in a folder of its own, and prints the
median and minimum wall time and the median CPU time (user + system) of the
child process, in milliseconds. A few warm-up runs come first and are not
counted.

  bench/single_build_latency.py [--runs 200] [--quillmere build/bin/quillmere-fill]
                                [--against OTHER] [--dir FOLDER] [--replace]

--against runs a second quillmere-fill (an older build, say) alternately with
the first, run for run, so that both see the same load, and prints both;
--dir puts the template and results in FOLDER (default: a temporary folder,
which is where /tmp is: pick a folder on the disk you care about);
--replace writes every run over the same output file.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

from docx_templates import WORDS, paragraph, run, tag_runs, write_docx

ROOT = Path(__file__).resolve().parent.parent
TAGS = [f'Field{i}' for i in range(30)]


def three_pages(path):
    """60 paragraphs of running text, every second one with a tag: 30 tags."""
    paras = []
    for i in range(60):
        if i % 2:
            paras.append(paragraph([run(WORDS[:80])]))
        else:
            paras.append(paragraph([run(WORDS[:60]), *tag_runs(TAGS[i // 2], i // 2), run(WORDS[60:])]))
    write_docx(path, paras)


def run_once(command):
    """Wall and CPU milliseconds of one run of `command`; raises when it fails."""
    start = time.perf_counter()
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f'{" ".join(command)} failed with status {os.waitstatus_to_exitcode(status)}')
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=200)
    ap.add_argument('--warmup', type=int, default=10)
    ap.add_argument('--quillmere', default=str(ROOT / 'build' / 'bin' / 'quillmere-fill'))
    ap.add_argument('--against', default=None)
    ap.add_argument('--dir', default=None)
    ap.add_argument('--replace', action='store_true')
    args = ap.parse_args()
    programs = [args.quillmere] + ([args.against] if args.against else [])

    with tempfile.TemporaryDirectory(dir=args.dir) as tmp:
        folder = Path(tmp)
        template = folder / 'three_pages.docx'
        three_pages(template)
        sets = []
        for name in TAGS:
            sets += ['--set', f'{name}=Value of {name}']
        walls = {p: [] for p in programs}
        cpus = {p: [] for p in programs}
        for i in range(args.warmup + args.runs):
            for k, program in enumerate(programs):
                out = folder / (f'out{k}.docx' if args.replace else f'out{k}-{i}.docx')
                wall, cpu = run_once([program, 'build', str(template), '-o', str(out), *sets])
                if not args.replace:
                    out.unlink()
                if i >= args.warmup:
                    walls[program].append(wall)
                    cpus[program].append(cpu)
        print(f'single build of a 3-page template ({len(TAGS)} tags), {args.runs} runs in {folder.parent}:')
        for program in programs:
            w, c = walls[program], cpus[program]
            print(f'{program}')
            print(f'  wall ms: median {statistics.median(w):.2f}  min {min(w):.2f}  '
                  f'p90 {statistics.quantiles(w, n=10)[-1]:.2f}')
            print(f'  cpu ms:  median {statistics.median(c):.2f}  min {min(c):.2f}')


if __name__ == '__main__':
    sys.exit(main())
