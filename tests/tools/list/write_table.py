#!/usr/bin/python3
"""Writes a workbook or archive for the table reader's tests.

write_table.py OUT JSON, where JSON is one of
  {"sheets": [{"name": N, "rows": [[cell, ...], ...], "hidden": bool}, ...]}
      a workbook as openpyxl writes it (numbers stay numbers);
  {"inline": [[text, ...], ...]}
      a workbook written by hand with inline strings, one as rich text runs
      and a phonetic guide, the way other writers than openpyxl store text
      ("#7" a number, "~a/b" runs, "=XFD1=text" a cell at that reference,
      "<c r=\"@\" ...>...</c>" a cell's XML as it is, @ its reference), with
      "strings": [text, ...] the shared texts beside it;
  {"zip": {NAME: TEXT, ...}}
      a plain ZIP archive holding those files (mimetype first, as an
      OpenDocument file has it).
"""
import json
import sys
import zipfile

out, layout = sys.argv[1], json.loads(sys.argv[2])

if "sheets" in layout:
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for s in layout["sheets"]:
        ws = book.create_sheet(s["name"])
        for row in s["rows"]:
            ws.append(row)
        if s.get("hidden"):
            ws.sheet_state = "hidden"
    book.save(out)
elif "inline" in layout:
    def cell(r, c, text):
        ref = chr(ord("A") + c) + str(r)
        if text.startswith("="):  # "=XFD1=text": a cell at a reference of its own
            ref, text = text[1:].split("=", 1)
        if text.startswith("<"):  # the cell's own XML
            return text.replace("@", ref)
        if text.startswith("#"):
            return '<c r="%s"><v>%s</v></c>' % (ref, text[1:])
        if text.startswith("~"):  # rich text runs and a phonetic guide
            a, b = text[1:].split("/")
            return ('<c r="%s" t="inlineStr"><is><r><t>%s</t></r><r><rPr><b/></rPr><t>%s</t></r>'
                    '<rPh sb="0" eb="1"><t>XX</t></rPh></is></c>' % (ref, a, b))
        return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text)
    rows = "".join('<row r="%d">%s</row>' % (i + 1, "".join(cell(i + 1, c, t) for c, t in enumerate(r)))
                   for i, r in enumerate(layout["inline"]))
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" Target="x/book.xml"/></Relationships>' % (pkg, rel))
        z.writestr("x/book.xml", '<?xml version="1.0"?><x:workbook xmlns:x="%s" xmlns:q="%s"><x:sheets><x:sheet name="Lijst" sheetId="1" q:id="s1"/></x:sheets></x:workbook>' % (main, rel))
        shared = ""
        if "strings" in layout:
            shared = '<Relationship Id="t1" Type="%s/sharedStrings" Target="texts.xml"/>' % rel
            z.writestr("x/texts.xml", '<?xml version="1.0"?><sst xmlns="%s">%s</sst>' % (
                main, "".join("<si><t>%s</t></si>" % t for t in layout["strings"])))
        z.writestr("x/_rels/book.xml.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="s1" Type="%s/worksheet" Target="/x/sheets/one.xml"/>%s</Relationships>' % (pkg, rel, shared))
        z.writestr("x/sheets/one.xml", '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (main, rows))
else:
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in layout["zip"].items():
            z.writestr(name, text)
