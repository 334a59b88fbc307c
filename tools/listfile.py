"""The lists beside the checks (cmake/upward-includes.txt, tools/tidy-exclusions.txt): one entry a
line, fields split by white space, "#" to the end of a line a comment."""


def read_list(path, field_counts, form):
    """[(fields, line number)] of the list at `path` (none when there is no path); an entry with a
    number of fields not in `field_counts` stops the run, naming the line and `form`."""
    entries = []
    if not path:
        return entries
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) not in field_counts:
                raise SystemExit(f"{path}:{number}: expected '{form}'")
            entries.append((fields, number))
    return entries
