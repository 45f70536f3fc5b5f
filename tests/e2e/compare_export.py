#!/usr/bin/python3
"""Compares the grades and averages of a printed report of kwanto with those
that kwanto-list exported of the same list, figure for figure:

    compare_export.py REPORT CSV [XLSX]

The report is the program's own (menu choice 4, to a file); the CSV is
kwanto-list's RFC 4180 export, the XLSX its workbook, read with openpyxl.
Prints what differs and exits 1, or prints "same" and exits 0."""
import csv
import sys
from decimal import Decimal


def report_rows(path, labels, names, works):
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp437")
    lines = [line[1:] for line in text.split("\r\n")]  # the left margin
    p = max(len(s) for s in labels)
    t = max(len(s) for s in names)
    rules = [i for i, line in enumerate(lines) if line.startswith("=====")]
    students = lines[rules[1] + 1:rules[2]]
    rows = []
    for line in students:
        at = p + t + 10
        cells = [line[at + 5 * k:at + 5 * k + 5].strip() for k in range(works)]
        rest = line[at + 5 * works:]
        rows.append((line[:p + 1].strip(), cells, rest[:5].strip(), rest[6:8].strip()))
    klass = lines[rules[2] + 1]
    at = p + t + 10
    averages = [klass[at + 5 * k:at + 5 * k + 5].strip() for k in range(works)]
    return rows, averages


def number(text):
    """A figure of the report or the export as a Decimal; None for none."""
    if text in ("", "--.--", "--", "xxx", "x"):
        return None
    return Decimal(text)


def main(report, export, workbook=None):
    table = list(csv.reader(open(export, encoding="utf-8", newline="")))
    works = len(table[0]) - 5
    students = table[4:-1]
    labels = [r[0] for r in students]
    names = [r[1] for r in students]
    rows, class_averages = report_rows(report, labels, names, works)
    problems = []
    if len(rows) != len(students):
        problems.append(f"{len(rows)} students in the report, {len(students)} in the export")
    for (label, cells, average, whole), exported in zip(rows, students):
        if label != exported[0]:
            problems.append(f"label {label!r} in the report, {exported[0]!r} in the export")
        for k, (cell, grade) in enumerate(zip(cells, exported[3:3 + works])):
            want = {"": "", "???": "?"}.get(cell, None)
            got = grade if want is not None else str(int(Decimal(grade) * 10)) if grade else ""
            if (want if want is not None else cell) != got:
                problems.append(f"{label}: work {k + 1} is {cell!r} in the report, {grade!r} exported")
        if number(average) != number(exported[-2]) or number(whole) != number(exported[-1]):
            problems.append(f"{label}: average {average!r} {whole!r} in the report, "
                            f"{exported[-2]!r} {exported[-1]!r} exported")
    for k, (printed, exported) in enumerate(zip(class_averages, table[-1][3:3 + works])):
        if number(printed) != number(exported):
            problems.append(f"class average of work {k + 1}: {printed!r} printed, {exported!r} exported")

    if workbook:
        import openpyxl
        ws = openpyxl.load_workbook(workbook, data_only=True).worksheets[0]
        for r, exported in enumerate(table, start=1):
            if r in (1, 3):  # titles and dates: texts and dates, not figures
                continue
            for c, value in enumerate(exported, start=1):
                cell = ws.cell(row=r, column=c).value
                if value in ("", "?") or r == 4 or c <= 3:
                    if (cell if cell is not None else "") != value and c <= 3 + works:
                        problems.append(f"{ws.cell(row=r, column=c).coordinate}: {cell!r} in the "
                                        f"workbook, {value!r} in the CSV")
                    continue
                if cell is None or Decimal(str(cell)).quantize(Decimal(value)) != Decimal(value):
                    problems.append(f"{ws.cell(row=r, column=c).coordinate}: {cell!r} in the "
                                    f"workbook, {value!r} in the CSV")
    for p in problems:
        print(p)
    if problems:
        return 1
    print("same")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
