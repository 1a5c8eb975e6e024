#!/usr/bin/env python3
"""Reads the dock's Settings.ini for the kill-during-save campaign (scripts/kill-during-save.sh).

  settings_ini.py state FILE             prints the file's state as JSON (exit 1 when damaged)
  settings_ini.py loaderror FILE         prints the "LoadError" marker (empty when unreadable)
  settings_ini.py judge FILE BEFORE KIND ARG
      compares FILE with the state BEFORE (a JSON file from "state") after the change KIND:
        reorder TITLE   the item TITLE moved to another place
        remove TITLE    the item TITLE gone
        add NAME        one new item whose command ends with NAME
        toggle KEY      the setting KEY switched between 0 and 1
      prints one word: "before", "after", "damaged: why" or "mixed: why".

A state is the settings section without the values every start writes ("LoadError"), and the
items as a list of records (every "N-..." key of slot N), in slot order.
"""
import json
import sys

SETTINGS = "software\\zelvane"
ICONS = "software\\zelvane\\icons"
PER_START = {"loaderror"}


class Damaged(Exception):
    pass


def parse(path):
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:2] != b"\xff\xfe":
        raise Damaged("no UTF-16LE mark")
    if len(raw) % 2:
        raise Damaged("odd length")
    try:
        text = raw[2:].decode("utf-16-le")
    except UnicodeDecodeError as e:
        raise Damaged("not UTF-16LE: %s" % e)
    if "\0" in text:
        raise Damaged("zero characters")
    sections = {}
    current = None
    for line in text.splitlines():
        t = line.strip()
        if not t:
            continue
        if t.startswith("["):
            if not t.endswith("]"):
                raise Damaged("broken header %r" % t)
            current = sections.setdefault(t[1:-1].strip().lower(), {})
            continue
        if "=" not in t or current is None:
            raise Damaged("stray line %r" % t[:40])
        key, value = t.split("=", 1)
        current[key.strip().lower()] = value.strip()
    return sections


def state(path):
    sections = parse(path)
    if SETTINGS not in sections:
        raise Damaged("no settings section")
    if ICONS not in sections:
        raise Damaged("no items section")
    settings = {k: v for k, v in sections[SETTINGS].items() if k not in PER_START}
    icons = sections[ICONS]
    try:
        count = int(icons.get("count", ""))
    except ValueError:
        raise Damaged("no item count")
    slots = {}
    for key, value in icons.items():
        if key == "count":
            continue
        number, dash, name = key.partition("-")
        if not dash or not number.isdigit():
            raise Damaged("stray item key %r" % key)
        slots.setdefault(int(number), {})[name] = value
    if sorted(slots) != list(range(count)):
        raise Damaged("count %d but slots %s" % (count, sorted(slots)))
    if count == 0:
        raise Damaged("no items")
    return {"settings": settings, "items": [slots[n] for n in range(count)]}


def title(record):
    return record.get("title", "")


def judge(path, before, kind, arg):
    try:
        now = state(path)
    except (Damaged, OSError) as e:
        return "damaged: %s" % e
    if now == before:
        return "before"
    items, was = now["items"], before["items"]
    same_settings = now["settings"] == before["settings"]
    if kind == "toggle":
        flipped = dict(before["settings"])
        flipped[arg.lower()] = "0" if flipped.get(arg.lower(), "0") == "1" else "1"
        if now["settings"] == flipped and items == was:
            return "after"
        return "mixed: settings or items differ from the toggle of %s" % arg
    if not same_settings:
        changed = sorted(k for k in set(now["settings"]) | set(before["settings"])
                         if now["settings"].get(k) != before["settings"].get(k))
        return "mixed: settings changed (%s)" % ", ".join(changed)
    if kind == "remove":
        expected = [r for r in was if title(r) != arg]
        if len(expected) == len(was) - 1 and items == expected:
            return "after"
        return "mixed: not the list without %s" % arg
    if kind == "reorder":
        moved = [r for r in was if title(r) == arg]
        rest = [r for r in was if title(r) != arg]
        if len(moved) == 1 and len(items) == len(was) and [r for r in items if title(r) != arg] == rest \
                and moved[0] in items:
            return "after"
        return "mixed: not the list with %s moved" % arg
    if kind == "add":
        new = [r for r in items if r.get("command", "").lower().endswith(arg.lower())]
        if len(new) == 1 and len(items) == len(was) + 1 and [r for r in items if r is not new[0]] == was:
            return "after"
        return "mixed: not the list with %s added" % arg
    return "mixed: unknown change %s" % kind


def main(argv):
    if argv[1] == "state":
        try:
            print(json.dumps(state(argv[2])))
            return 0
        except (Damaged, OSError) as e:
            print("damaged: %s" % e)
            return 1
    if argv[1] == "loaderror":
        try:
            print(parse(argv[2]).get(SETTINGS, {}).get("loaderror", ""))
        except (Damaged, OSError):
            print("")
        return 0
    if argv[1] == "judge":
        with open(argv[3]) as f:
            before = json.load(f)
        print(judge(argv[2], before, argv[4], argv[5]))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
