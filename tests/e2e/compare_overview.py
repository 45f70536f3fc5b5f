#!/usr/bin/python3
"""Checks an overview written as CSV against what `kwanto-list show` prints
for each list of the class: every student's average and whole grade of the
subject must be the overview's, figure for figure.

  compare_overview.py OVERVIEW.csv CLASS SUBJECT=SHOW.txt...

SUBJECT is the subject's head in the overview (Nederlands); SHOW.txt the
table that show printed (COLUMNS wide enough for one block). Students are
found by their names without accents and case (the overview may take a
student's name from another list). Prints "same" or what differs."""
import csv
import sys
import unicodedata


def key(name):
    name = unicodedata.normalize("NFKD", name)
    return " ".join("".join(c for c in name if not unicodedata.combining(c)).lower().split())


def overview_block(path, klas):
    rows = list(csv.reader(open(path, encoding="utf-8", newline="")))
    for i, r in enumerate(rows):
        if r == [f"Klas {klas}"]:
            block = []
            for row in rows[i + 1:]:
                if not row or row == [""]:
                    break
                block.append(row)
            return block
    sys.exit(f"no block of class {klas} in {path}")


def show_rows(path):
    out = {}
    for line in open(path, encoding="utf-8"):
        if not line.startswith(("│", "|")):
            continue
        cells = [c.strip() for c in line.strip().strip("│|").replace("│", "|").split("|")]
        if len(cells) < 5 or cells[0] in ("", "Nr"):
            continue
        # label, name, grades..., average, whole, below
        out[key(cells[1])] = (cells[0], cells[-3].rstrip("*"), cells[-2].rstrip("*"))
    return out


def main(args):
    block = overview_block(args[0], args[1])
    subjects, heads, students = block[0], block[1], block[2:]
    problems = []
    for pair in args[2:]:
        subject, show = pair.split("=", 1)
        col = subjects.index(subject)
        # The subject's year (or only) average and its whole grade: the
        # columns "Jaar"/"Gem." and "Afr." of the subject.
        while heads[col] not in ("Jaar", "Gem."):
            col += 1
        shown = show_rows(show)
        for name, (label, average, whole) in shown.items():
            row = next((s for s in students if key(s[1]) == name), None)
            if row is None:
                problems.append(f"{subject}: {label} {name} is not in the overview")
                continue
            got = (row[col], row[col + 1])
            if got != (average, whole):
                problems.append(f"{subject}: {name}: show {average} {whole}, overview {got}")
    print("same" if not problems else "\n".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
