#!/usr/bin/python3
"""Checks metadata files of cdmg2csv-v2 against the JSON Schema in docs/.

    validate_metadata.py SCHEMA FILE...

Prints each file that does not match, with why, and exits 1 if any does.
Run with Debian's python3, whose python3-jsonschema it uses."""
import json
import sys

import jsonschema


def main():
    schema_path, *paths = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    bad = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            metadata = json.load(f)
        for error in validator.iter_errors(metadata):
            print("%s: %s at /%s" % (path, error.message,
                                     "/".join(map(str, error.path))))
            bad += 1
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
