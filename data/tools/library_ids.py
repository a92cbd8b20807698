"""The fee-rate table's ids the program addresses, read from store/library_ids.h (the one list
the program itself compiles), so that the data checks and generators use the same numbers.

    import library_ids as ids
    ids.kDispatchFeeParent      # 427
    ids.ADDRESSED_ROWS          # every id the program reads
    ids.PARENTS_WITH_CHILDREN   # the parents whose children it looks up
"""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "store",
                      "library_ids.h")


def _load(path):
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    names = {name: int(value) for name, value in
             re.findall(r"inline constexpr int (k\w+)\s*=\s*(\d+);", text)}
    arrays = {}
    for name, body in re.findall(r"inline constexpr int (k\w+)\[\] = \{(.*?)\};", text, re.S):
        items = [i.strip() for i in body.split(",") if i.strip()]
        # Each item is a constant, or a constant plus a number ("kFirstClassTransportParent + 1").
        values = []
        for item in items:
            parts = [p.strip() for p in item.split("+")]
            values.append(sum(names[p] if p in names else int(p) for p in parts))
        arrays[name] = values
    return names, arrays


_names, _arrays = _load(HEADER)
globals().update(_names)
ADDRESSED_ROWS = _arrays["kAddressedRows"]
PARENTS_WITH_CHILDREN = _arrays["kParentsWithChildren"]
# The transport parents of the material classes, in class order (光缆 … 水泥及水泥制品).
CLASS_TRANSPORT_PARENTS = list(range(_names["kFirstClassTransportParent"],
                                     _names["kLastClassTransportParent"] + 1))
