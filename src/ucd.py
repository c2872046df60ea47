# SPDX-License-Identifier: MIT
"""Reading the Unicode Character Database's files, for the scripts that
generate the tables of how code points print and fold."""
import re


def fields(path):
    """Yields the fields of each data line of a UCD file, comments dropped."""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            data = line.split("#", 1)[0].strip()
            if data:
                yield [field.strip() for field in data.split(";")]


def version(path):
    """The Unicode version a UCD file's first line names."""
    with open(path, encoding="utf-8") as lines:
        return re.search(r"-(\d+\.\d+\.\d+)\.txt", lines.readline()).group(1)
