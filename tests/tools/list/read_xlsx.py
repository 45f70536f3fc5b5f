#!/usr/bin/python3
"""Prints what a real reader (openpyxl) finds in a workbook, one fact a line:
the sheet, the frozen panes, every cell as value / formula / number format,
and the conditional formats. The tests compare the lines."""
import sys

import openpyxl


def main(path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for ws in formulas.worksheets:
        vs = values[ws.title]
        print(f"sheet {ws.title}")
        print(f"state {ws.title} {ws.sheet_state}")
        print(f"freeze {ws.freeze_panes}")
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                v = vs[cell.coordinate].value
                kind = "formula" if cell.data_type == "f" else type(cell.value).__name__
                text = f"{cell.coordinate} {kind} {v!r} [{cell.number_format}]"
                if kind == "formula":
                    text += f" {cell.value}"
                print(text)
        for rng in ws.conditional_formatting:
            for rule in rng.rules:
                colour = rule.dxf.font.color.rgb if rule.dxf and rule.dxf.font else None
                print(f"conditional {rng.sqref} {rule.type} {rule.operator} {rule.formula} {colour}")
        for letter, dim in sorted(ws.column_dimensions.items()):
            print(f"width {letter} {dim.width}")


if __name__ == "__main__":
    main(sys.argv[1])
