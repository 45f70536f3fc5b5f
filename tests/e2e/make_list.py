#!/usr/bin/env python3
"""Writes a grade list for the report tests: make_list.py WORKS STUDENTS CHARSET FILE.

CHARSET is utf-8 or cp437. The grades follow a fixed rule, so every run gives
the same list: some below 5,5, some open (?), some missing, a student "x" without
average. The names hold letters beyond ASCII (Zoë, Ruşen Yılmaz in UTF-8; Zoë,
Noël, Jürgen in code page 437)."""
import sys


def main(works, students, charset, path):
    if charset == "utf-8":
        names = ["Zoë de Vries", "Ruşen Yılmaz", "Anna Bakker", "Łukasz Nowak"]
    else:
        names = ["Zoë de Vries", "Noël Jansen", "Jürgen Maas", "Anna Bakker"]
    lines = ["SCHOOL:Lyceum Oost", "CURSUS:2024/25", "DOCENT:H. Leraar", "VAK:NE", "KLAS:3B_"]
    lines.append("WERK:,,," + ",".join(f"Werk {w + 1} toets" for w in range(works)))
    lines.append("WEGING:,,," + ",".join(str(w % 3 + 1) for w in range(works)))
    lines.append("DATUM:14/11/24,,," + ",".join(f"{w % 28 + 1:02d}/{w % 12 + 1:02d}/24"
                                                 for w in range(works)))
    lines.append("-" * 20)
    for s in range(students):
        name = names[s] if s < len(names) else f"Leerling {s + 1:02d}"
        label = f"x{s + 1}" if s == 5 else str(100 + s)
        grades = []
        for w in range(works):
            k = (s * 7 + w * 13) % 97
            if k == 3:
                grades.append("255")  # the open grade
            elif k == 5:
                grades.append("0")    # no grade
            else:
                grades.append(str(k % 91 + 10))
        lines.append(f"{label},{name},," + ",".join(grades))
    lines.append("-" * 20)
    text = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("utf-8" if charset == "utf-8" else "cp437"))


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4])
