#!/usr/bin/env python3
"""Reads a report PDF back with poppler's tools and checks it against the list's
export (the program's own figures): check_report_pdf.py PDF EXPORT.csv PAPER ORIENTATION PAGES

PAPER is A4 or Letter, ORIENTATION portrait or landscape, PAGES the page count
or "-" for any. Every student's label and name must be in the text as written,
each average with two decimals and its whole grade on the student's line,
each work's class average and its count below 5,5 in the foot rows; a rendered
page must show the table: dark pixels in its first third."""
import csv
import subprocess
import sys


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def fail(message):
    print("check_report_pdf: " + message, file=sys.stderr)
    sys.exit(1)


def main(pdf, export, paper, orientation, pages):
    info = run("pdfinfo", pdf).decode()
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    size = fields["Page size"].split()
    width, height = float(size[0]), float(size[2])
    want = {"A4": (595.276, 841.89), "Letter": (612.0, 792.0)}[paper]
    if orientation == "landscape":
        want = (want[1], want[0])
    if abs(width - want[0]) > 1 or abs(height - want[1]) > 1:
        fail(f"page size {width} x {height}, not {paper} {orientation}")
    count = int(fields["Pages"])
    if pages != "-" and count != int(pages):
        fail(f"{count} pages, not {pages}")

    text = run("pdftotext", "-layout", pdf, "-").decode()
    lines = text.splitlines()
    for n in range(1, count + 1):
        if f"Pagina {n} van {count}" not in text:
            fail(f"no foot 'Pagina {n} van {count}'")
    if "Afgedrukt op " not in text:
        fail("no print date in the foot")

    rows = list(csv.reader(open(export, encoding="utf-8-sig")))
    head = rows[0]
    works = [t for t in head[3:] if t]
    first = next(i for i, r in enumerate(rows) if r and r[0] == "Nummer") + 1
    end = next((i for i, r in enumerate(rows) if i >= first and (not r or not r[1] or r[1] == "Klasgemiddelde")), len(rows))
    students = rows[first:end]
    if not students:
        fail("the export has no students")
    for r in students:
        label, name = r[0], r[1]
        mine = [l for l in lines if name in l]
        if not mine:
            fail(f"the name {name!r} is not in the PDF")
        if not any(l.split()[0] == label for l in mine):
            fail(f"the label {label!r} does not start a line of {name!r}")
        average, whole = r[3 + len(works)], r[4 + len(works)]
        if label.startswith("x"):
            if not any(l.split()[-2:] == ["x", "x"] for l in mine):
                fail(f"{name!r} has no 'x' for its average")
        elif average:
            shown = average.replace(".", ",")
            if not any(l.split()[-2:] == [shown, whole] for l in mine):
                fail(f"{name!r}: no line ends in its average {shown} and whole grade {whole}")
    # The foot rows: the class average of each work (from the export's last
    # row) and the counts below 5,5 computed from the grades.
    averages = [r for r in rows if len(r) > 1 and "Klasgemiddelde" in (r[0], r[1])]
    foot = " ".join(l for l in lines if "Klasgemiddelde" in l)
    if averages:
        for a in averages[0][3:3 + len(works)]:
            if a and a.replace(".", ",") not in foot.split():
                fail(f"the class average {a} is not in the foot: {foot}")
    below = [0] * len(works)
    for r in students:
        for k in range(len(works)):
            g = r[3 + k]
            if g and g != "?" and float(g) < 5.5:
                below[k] += 1
    counts = [l.split() for l in lines if "Onder 5,5" in l and "Grijs" not in l]
    got = [int(x) for c in counts for x in c[2:]]
    if got != below:
        fail(f"the counts below 5,5 are {got}, not {below}")
    for t in works:
        if t not in text:
            fail(f"the work {t!r} is not in the PDF")
    if "Klasgemiddelde over alle leerlingen" not in text:
        fail("no class average over all students")

    # One page rendered: the table is there, dark pixels in its upper part.
    image = run("pdftoppm", "-r", "30", "-f", "1", "-l", "1", "-gray", pdf)
    header_end = image.index(b"255\n") + 4
    dims = image[:header_end].split()
    w, h = int(dims[1]), int(dims[2])
    pixels = image[header_end:]
    top = pixels[: w * (h // 3)]
    dark = sum(1 for p in top if p < 128)
    if dark < w:  # fewer dark pixels than one full line of the page
        fail(f"the rendered page is nearly empty at its top ({dark} dark pixels)")


if __name__ == "__main__":
    main(*sys.argv[1:6])
