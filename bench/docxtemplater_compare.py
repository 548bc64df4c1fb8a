#!/usr/bin/env python3
"""Batch fill time of quillmere-fill against docxtemplater on the same templates and rows.

Cases: 200 one-page letters; a 100-page document with 6,000 tags; documents of
3,000 and 30,000 paragraphs (two tags each), whose ratio of times is each
engine's growth with document size. Runs of the two engines are interleaved
(the order flips every round) and the median wall time of each is printed with
the ratio quillmere / docxtemplater and each one's peak memory.

docxtemplater and pizzip are installed from npm into a folder of the
benchmark's own (default build/bench-node), never into the source tree.

  bench/docxtemplater_compare.py [--rounds 5] [--quillmere build/bin/quillmere-fill]
                                 [--jobs N] [--cases letters,pages100,paras3000,paras30000]
"""

import argparse
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

from docx_templates import WORDS, paragraph, run, tag_runs, write_docx

ROOT = Path(__file__).resolve().parent.parent

FILL_JS = r"""
// Fills one template for every row of a JSON file with docxtemplater, as a
// batch in one Node process: the template is read once, parsed per row.
const fs = require('fs');
const path = require('path');
const PizZip = require('pizzip');
const Docxtemplater = require('docxtemplater');
const [template, rowsFile, outDir, nameColumn] = process.argv.slice(2);
const content = fs.readFileSync(template, 'binary');
const rows = JSON.parse(fs.readFileSync(rowsFile, 'utf8'));
fs.mkdirSync(outDir, { recursive: true });
rows.forEach((row, i) => {
  const doc = new Docxtemplater(new PizZip(content), {
    delimiters: { start: '{{', end: '}}' }, paragraphLoop: true, linebreaks: true,
  });
  doc.render(row);
  const out = doc.getZip().generate({ type: 'nodebuffer', compression: 'DEFLATE' });
  fs.writeFileSync(path.join(outDir, (row[nameColumn] || 'row ' + (i + 1)) + '.docx'), out);
});
"""


def letter(path):
    names = ['ClientName', 'Street', 'City', 'Date', 'Salutation', 'Amount', 'Due', 'Signer']
    paras = [paragraph(tag_runs(n, i)) for i, n in enumerate(names[:4])]
    paras.append(paragraph([run('Dear '), *tag_runs('Salutation', 1), run(',')]))
    for i in range(8):
        paras.append(paragraph([run(WORDS), *tag_runs('Amount' if i % 2 else 'Due', i), run(WORDS)]))
    paras.append(paragraph(tag_runs('Signer', 2)))
    write_docx(path, paras)
    return names


def tagged_document(path, paragraph_count, tags_per_paragraph, distinct=100):
    names = [f'Field{i}' for i in range(distinct)]
    paras = []
    placed = 0
    for _ in range(paragraph_count):
        runs = [run(WORDS)]
        for _ in range(tags_per_paragraph):
            runs += tag_runs(names[placed % distinct], placed)
            runs.append(run(' and '))
            placed += 1
        paras.append(paragraph(runs))
    write_docx(path, paras)
    return names


def rows_for(names, count):
    return [{'Name': f'doc{r:05d}', **{n: f'{n} value {r}' for n in names}} for r in range(count)]


def write_rows(folder, rows):
    columns = list(rows[0].keys())
    with open(folder / 'rows.csv', 'w', newline='', encoding='utf-8') as f:
        w = csv.DictWriter(f, fieldnames=columns)
        w.writeheader()
        w.writerows(rows)
    (folder / 'rows.json').write_text(json.dumps(rows), encoding='utf-8')


def ensure_docxtemplater(folder):
    folder.mkdir(parents=True, exist_ok=True)
    if not (folder / 'node_modules' / 'docxtemplater').is_dir() or not (folder / 'node_modules' / 'pizzip').is_dir():
        print(f'installing docxtemplater and pizzip into {folder} ...', flush=True)
        subprocess.run(['npm', 'install', '--prefix', str(folder), '--no-audit', '--no-fund',
                        'docxtemplater', 'pizzip'], check=True, stdout=subprocess.DEVNULL)
    (folder / 'fill.js').write_text(FILL_JS, encoding='utf-8')
    version = json.loads((folder / 'node_modules' / 'docxtemplater' / 'package.json').read_text())['version']
    return version


def timed(command, env=None):
    """Wall seconds and peak resident memory (MB) of one child process."""
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        elapsed = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            err.seek(0)
            sys.exit(f'failed ({status}): {" ".join(command)}\n{err.read().decode(errors="replace")}')
    return elapsed, usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--quillmere', default=str(ROOT / 'build' / 'bin' / 'quillmere-fill'))
    ap.add_argument('--node-dir', default=str(ROOT / 'build' / 'bench-node'))
    ap.add_argument('--rounds', type=int, default=5)
    ap.add_argument('--jobs', type=int, default=0, help='pass --jobs N to quillmere-fill (0: leave it out)')
    ap.add_argument('--cases', default='letters,pages100,paras3000,paras30000')
    ap.add_argument('--keep', action='store_true', help='keep the work folder and print its path')
    args = ap.parse_args()

    version = ensure_docxtemplater(Path(args.node_dir))
    fill_js = str(Path(args.node_dir) / 'fill.js')
    work = Path(tempfile.mkdtemp(prefix='qm-dxt-'))
    env = dict(os.environ, XDG_CONFIG_HOME=str(work / 'config'), XDG_DATA_HOME=str(work / 'data'))
    cases = {
        # name: (template maker, rows)
        'letters': (lambda p: letter(p), 200),
        'pages100': (lambda p: tagged_document(p, 300, 20), 10),   # ~3,000 characters a page
        'paras3000': (lambda p: tagged_document(p, 3000, 2), 3),
        'paras30000': (lambda p: tagged_document(p, 30000, 2), 3),
    }
    print(f'docxtemplater {version}, node {subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()}, '
          f'{args.rounds} interleaved rounds, medians')
    print(f'{"case":<12}{"rows":>6}{"tags/doc":>10}{"quillmere s":>13}{"docxtemplater s":>17}{"ratio":>8}'
          f'{"q peak MB":>11}{"d peak MB":>11}')
    medians = {}
    try:
        for name in args.cases.split(','):
            make, count = cases[name]
            folder = work / name
            folder.mkdir()
            template = folder / 'template.docx'
            names = make(template)
            write_rows(folder, rows_for(names, count))
            tags = zipfile.ZipFile(template).read('word/document.xml').decode().count('{{')
            ours = [args.quillmere, 'build', str(template), '--csv', str(folder / 'rows.csv'),
                    '--out-dir', str(folder / 'q'), '--name-column', 'Name']
            if args.jobs:
                ours += ['--jobs', str(args.jobs)]
            theirs = ['node', fill_js, str(template), str(folder / 'rows.json'), str(folder / 'd'), 'Name']
            times = {'q': [], 'd': []}
            peaks = {'q': [], 'd': []}
            for r in range(args.rounds):
                order = [('q', ours), ('d', theirs)] if r % 2 == 0 else [('d', theirs), ('q', ours)]
                for key, command in order:
                    shutil.rmtree(folder / key, ignore_errors=True)
                    t, m = timed(command, env)
                    times[key].append(t)
                    peaks[key].append(m)
            q, d = statistics.median(times['q']), statistics.median(times['d'])
            medians[name] = (q, d)
            print(f'{name:<12}{count:>6}{tags:>10}{q:>13.3f}{d:>17.3f}{q / d:>8.2f}'
                  f'{max(peaks["q"]):>11.0f}{max(peaks["d"]):>11.0f}', flush=True)
        if 'paras3000' in medians and 'paras30000' in medians:
            small, big = medians['paras3000'], medians['paras30000']
            print(f'growth from 3,000 to 30,000 paragraphs: quillmere x{big[0] / small[0]:.1f}, '
                  f'docxtemplater x{big[1] / small[1]:.1f}')
    finally:
        if args.keep:
            print(f'work folder: {work}')
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
