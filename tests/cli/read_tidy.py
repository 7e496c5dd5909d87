"""Reads a tidy run export as a data analyst would: pandas.read_csv with no options.

Prints what the test checks as one JSON object: the columns and their types, the time column
made datetimes, and the empty cells of each column.
"""
import json
import sys

import pandas as pd

frame = pd.read_csv(sys.argv[1])
times = pd.to_datetime(frame["time"])
print(json.dumps({
    "columns": list(frame.columns),
    "dtypes": {column: str(kind) for column, kind in frame.dtypes.items()},
    "time_dtype": str(times.dtype),
    "times": [time.isoformat(timespec="milliseconds") for time in times],
    "missing": {column: int(frame[column].isna().sum()) for column in frame.columns},
    "first": {column: (None if pd.isna(value) else value.item() if hasattr(value, "item") else value)
              for column, value in frame.iloc[0].items()},
}))
