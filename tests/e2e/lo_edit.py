#!/usr/bin/python3
"""Edits a spreadsheet in LibreOffice itself, headless, as a teacher would in Calc.

lo_edit.py PROFILE IN OUT EDITS
  PROFILE  a folder for LibreOffice's own user profile (made when missing)
  IN       the workbook or spreadsheet to open (.xlsx, .ods)
  OUT      where LibreOffice saves it; its extension chooses the format
  EDITS    JSON: a list of
             ["set", "B5", 7.5]          a number typed into the first sheet
             ["set", "J4", "Opmerking"]  a text typed
             ["remove-sheet", "NAME"]    a sheet taken out
LibreOffice is started on a pipe of its own, driven through UNO and stopped.
"""
import json
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue

profile, source, target, edits = sys.argv[1], sys.argv[2], sys.argv[3], json.loads(sys.argv[4])
os.makedirs(profile, exist_ok=True)
pipe = "kwanto_lo_%d" % os.getpid()
office = subprocess.Popen(
    ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
     "-env:UserInstallation=file://" + os.path.abspath(profile),
     "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    for _ in range(600):  # LibreOffice's first start makes its profile: up to a minute
        try:
            context = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            if office.poll() is not None:
                sys.exit("LibreOffice stopped before it took the connection")
            time.sleep(0.1)
    if context is None:
        sys.exit("LibreOffice took no connection")
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    doc = desktop.loadComponentFromURL(
        uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0, (prop("Hidden", True),))
    if doc is None:
        sys.exit("LibreOffice could not open " + source)
    sheets = doc.Sheets
    first = sheets.getByIndex(0)
    for edit in edits:
        if edit[0] == "set":
            cell = first.getCellRangeByName(edit[1])
            if isinstance(edit[2], str):
                cell.setString(edit[2])
            else:
                cell.setValue(edit[2])
        elif edit[0] == "remove-sheet":
            sheets.removeByName(edit[1])
        else:
            sys.exit("unknown edit %r" % (edit,))
    doc.calculateAll()
    filters = {".ods": "calc8", ".xlsx": "Calc MS Excel 2007 XML"}
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                   (prop("FilterName", filters[os.path.splitext(target)[1]]),))
    doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass  # the bridge goes with the office
finally:
    try:
        office.wait(timeout=30)
    except subprocess.TimeoutExpired:
        office.kill()
        office.wait()
