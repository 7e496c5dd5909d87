#!/usr/bin/python3
"""Reads a saved .xlsx back for the office tests and prints what they check, as JSON: the
sheets in order with their cells (value and whether it is a number), and per sheet the charts
found in xl/charts/*.xml with their chart groups, series, axes, scales and cell ranges, and the number of
formula cells in the sheet's part."""
import datetime
import json
import posixpath
import re
import sys
import zipfile

import openpyxl


def rels(archive, path):
    """Targets of a part's relationships, resolved against the part's folder."""
    folder, name = posixpath.split(path)
    rel_path = posixpath.join(folder, "_rels", name + ".rels")
    if rel_path not in archive.namelist():
        return []
    text = archive.read(rel_path).decode()
    return [posixpath.normpath(posixpath.join(folder, t))
            for t in re.findall(r'Target="([^"]+)"', text)]


def horizontal_axis_titled(xml):
    """Whether the chart has a shown horizontal value axis (at the bottom) with a title."""
    for block in xml.split("<c:valAx>")[1:]:
        block = block.split("</c:valAx>")[0]
        if ('<c:axPos val="b"/>' in block and "<c:title>" in block
                and '<c:delete val="1"/>' not in block):
            return True
    return False


def unmarked_series(xml):
    """Series drawn without markers (a computed line over measured points)."""
    return sum('<c:symbol val="none"/>' in block.split("</c:ser>")[0]
               for block in xml.split("<c:ser>")[1:])


def chart_facts(xml):
    return {
        "unmarkedSeries": unmarked_series(xml),
        "horizontalAxisTitled": horizontal_axis_titled(xml),
        "scatterGroups": xml.count("<c:scatterChart>"),
        "series": xml.count("<c:ser>"),
        "valueAxes": xml.count("<c:valAx>"),
        "logarithmic": "<c:logBase" in xml,
        "secondaryRight": '<c:axPos val="r"/>' in xml,
        "scientificTicks": 'formatCode="##0E+0"' in xml,
        "reversed": '<c:orientation val="maxMin"/>' in xml,
        "legend": "<c:legend>" in xml,
        "ranges": re.findall(r"<c:f>([^<]+)</c:f>", xml),
        "crossesAt": [float(v) for v in re.findall(r'<c:crossesAt val="([^"]+)"/>', xml)],
    }


def main(path):
    book = openpyxl.load_workbook(path)
    archive = zipfile.ZipFile(path)
    sheet_parts = {}
    workbook_rels = dict(re.findall(r'Id="([^"]+)"[^>]*Target="([^"]+)"',
                                    archive.read("xl/_rels/workbook.xml.rels").decode()))
    workbook = archive.read("xl/workbook.xml").decode()
    for name, rid in re.findall(r'<sheet name="([^"]+)"[^>]*r:id="([^"]+)"', workbook):
        sheet_parts[name] = posixpath.normpath(posixpath.join("xl", workbook_rels[rid]))
    result = {"sheets": []}
    for ws in book.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = {
                        "value": str(cell.value),
                        "number": isinstance(cell.value, (int, float)),
                        "time": isinstance(cell.value, datetime.time),
                    }
        charts = []
        part = sheet_parts.get(ws.title)
        for drawing in rels(archive, part) if part else []:
            for chart in rels(archive, drawing):
                if "/charts/" in chart:
                    charts.append(chart_facts(archive.read(chart).decode()))
        formulas = len(re.findall(r"<f[ >/]", archive.read(part).decode())) if part else 0
        result["sheets"].append({"name": ws.title, "cells": cells, "charts": charts,
                                 "formulas": formulas})
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
