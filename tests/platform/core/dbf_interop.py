"""Cross-checks our dBase tables with two independent Python readers/writers.

  dbf_interop.py modules        exit 0 when dbfread and dbf are importable, 3 otherwise
  dbf_interop.py read PATH      print what both libraries read from PATH (JSON;
                                null for a format a library does not read)
  dbf_interop.py write DIR      write tables with the dbf package into DIR and
                                print what they hold (JSON)

Values are printed as the text our table layer shows: numbers without padding,
dates dd.mm.yyyy, logicals T/F, empty for a null.
"""
import datetime
import json
import sys


def as_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        text = ("%.10f" % value).rstrip("0").rstrip(".")
        return "0" if text in ("", "-0") else text
    if isinstance(value, datetime.date):
        return value.strftime("%d.%m.%Y")
    if isinstance(value, bytes):
        value = value.decode("cp1251")
    return str(value).rstrip(" ")


def read_dbfread(path):
    import dbfread

    table = dbfread.DBF(path, encoding="cp1251", char_decode_errors="strict", load=True)
    return {
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "rows": [[as_text(v) for v in r.values()] for r in table.records],
        "deleted": [[as_text(v) for v in r.values()] for r in table.deleted],
    }


def read_dbf(path):
    import dbf

    try:
        table = dbf.Table(path, codepage="cp1251")
    except dbf.DbfError as e:
        if "not supported" in str(e):  # the package reads no dBase IV memo files
            return None
        raise
    table.open(dbf.READ_ONLY)
    try:
        rows, deleted = [], []
        for record in table:
            values = [as_text(v) for v in record]
            (deleted if dbf.is_deleted(record) else rows).append(values)
        return {"rows": rows, "deleted": deleted}
    finally:
        table.close()


def write_tables(folder):
    import dbf

    # dBase III with memo, Cyrillic in code page 1251, one deleted row.
    path = folder + "/pydbf.dbf"
    table = dbf.Table(
        path,
        "NAME C(20); NUM N(8,2); CNT N(5,0); BORN D; OK L; NOTE M",
        codepage="cp1251",
        dbf_type="db3",
    )
    table.open(dbf.READ_WRITE)
    long_note = "Длинное примечание, много строк.\r\n" * 60
    rows = [
        ("Иванов Ёжик", 12.5, 7, datetime.date(2003, 2, 1), True, "Примечание\r\nвторая строка"),
        ("Пётр", -0.25, -42, datetime.date(1999, 12, 31), False, long_note),
        ("", None, None, None, None, ""),
        ("Удалённый", 1, 1, datetime.date(2000, 1, 1), True, "удалено"),
    ]
    for row in rows:
        table.append(row)
    dbf.delete(table[3])
    table.close()
    return {"pydbf.dbf": read_dbf(path)}


def main():
    command = sys.argv[1]
    try:
        import dbf  # noqa: F401
        import dbfread  # noqa: F401
    except ImportError:
        if command == "modules":
            sys.exit(3)
        raise
    if command == "modules":
        return
    if command == "read":
        out = {"dbfread": read_dbfread(sys.argv[2]), "dbf": read_dbf(sys.argv[2])}
    elif command == "write":
        out = write_tables(sys.argv[2])
    else:
        sys.exit("unknown command " + command)
    json.dump(out, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
