"""Reference model of how the budget program reads the fee-rate table, used to check and to
document the shipped data: TSV reading, the arithmetic evaluator (jsbds), formula preparation
(jsgs, with word values supplied by the caller), the band lookups and the generation of the
table two lines from the fee-rate rows. It follows the program's rules closely enough to tell
whether the data produces the intended fee schedule; it is not part of the program.
"""
import os
import re
from decimal import Decimal, ROUND_HALF_UP

import library_ids as ids

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)


# ---- TSV ------------------------------------------------------------------------------------
def unescape(cell):
    out, i = [], 0
    while i < len(cell):
        c = cell[i]
        if c == "\\" and i + 1 < len(cell):
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}.get(cell[i + 1],
                                                                         "\\" + cell[i + 1]))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def escape(cell):
    return (cell.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def read_tsv_raw(path):
    """(header, list of raw cell lists) without unescaping."""
    with open(path, encoding="utf-8", newline="\n") as f:
        text = f.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines[0].split("\t"), [ln.split("\t") for ln in lines[1:]]


def read_tsv(path):
    head, rows = read_tsv_raw(path)
    return [dict(zip(head, (unescape(c) for c in r))) for r in rows]


def load_feilv(path=None):
    return Fees(read_tsv(path or os.path.join(DATA, "library", "feilv.tsv")))


class Fees:
    def __init__(self, rows):
        self.rows = sorted(rows, key=lambda r: r["syid"])
        self.by_id = {int(r["id"]): r for r in rows}

    def row(self, rid):
        return self.by_id.get(rid)

    def children(self, parent):
        return [r for r in self.rows if r["parent"] != "" and int(r["parent"]) == parent]

    def find(self, **kw):
        return [r for r in self.rows if all(r.get(k, "") == str(v) for k, v in kw.items())]

    def band(self, parent, col, value):
        hits = [r for r in self.children(parent) if r[col] == str(value)]
        return hits[0] if hits else None


# ---- jsbds: plain arithmetic ------------------------------------------------------------------
_NUM = re.compile(r"^\s*-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$")
END = "\x01"


def _fmt(x):
    if x == 0:
        return "0"
    s = "%.15g" % x
    if "e" in s:
        if abs(x) >= 1e15:
            return ("%e" % x)  # exponent form with a sign: the next scan rejects it
        s = format(Decimal(s), "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    return s


def _flat(s):
    """Evaluate a bracket-free expression: all *, then all /, then +. None when invalid."""
    toks, cur = [], ""
    for ch in s:
        if ch in "+*/":
            toks.append(cur)
            toks.append(ch)
            cur = ""
        else:
            cur += ch
    toks.append(cur)
    operands = toks[0::2]
    for o in operands:
        if not _NUM.match(o):
            return None
    nums = [float(o) for o in operands]
    ops = toks[1::2]
    for op in "*/+":
        while op in ops:
            i = ops.index(op)
            a, b = nums[i], nums[i + 1]
            if op == "*":
                v = a * b
            elif op == "/":
                if b == 0:
                    return None
                v = a / b
            else:
                v = a + b
            if abs(v) >= 1e15:
                return None
            nums[i:i + 2] = [float(_fmt(v))]
            del ops[i]
    return nums[0]


def jsbds(text):
    if not text:
        return ""
    s = text
    if not s.endswith(END):
        t = ""
        for i, ch in enumerate(s):
            if ch == "-" and i > 0 and s[i - 1] not in "+-*/":
                t += "+"
            t += ch
        s = t.replace("--", "")
    s = s.rstrip(END)
    if "()" in s or ")(" in s:
        return ""
    opens = [i for i, c in enumerate(s) if c == "("]
    closes = [i for i, c in enumerate(s) if c == ")"]
    if len(opens) != len(closes) or any(o > c for o, c in zip(opens, closes)):
        return ""
    while "(" in s:
        i = s.rindex("(")
        j = s.index(")", i)
        v = _flat(s[i + 1:j])
        if v is None:
            return ""
        s = s[:i] + _fmt(v) + s[j + 1:]
        if "()" in s or ")(" in s:
            return ""
    v = _flat(s)
    if v is None:
        return ""
    d = Decimal(repr(v)).quantize(Decimal("0.0001"), ROUND_HALF_UP)
    d = d.quantize(Decimal("0.01"), ROUND_HALF_UP)
    out = format(d.normalize(), "f")
    return out


# ---- jsgs: formula preparation ----------------------------------------------------------------
def jsgs(formula, labels=None, words=None):
    """Returns (value, arithmetic text, evaluated). `words` maps a word to its value; an
    unknown word counts 0, as in the program."""
    words = words or {}
    f = formula
    if " " in f:
        f = f[:f.index(" ")]
    if "/" in f:
        f = f[:f.index("/")]
    if "[" in f:
        f = f[f.index("[") + 1:]
    if "]" in f:
        f = f[:f.index("]")]
    for lab, val in (labels or {}).items():
        if lab and lab in f:
            f = f.replace(lab, _fmt(val), 1)
    out, word = "", ""

    def resolve(w):
        if not w:
            return ""
        if _NUM.match(w):
            return w
        return _fmt(words.get(w, 0))

    for ch in f:
        if ch.isdigit():
            out += ch
            word = ""
        elif ch == "元":
            continue
        elif ch in "×+-*().":
            out += resolve(word) + ("*" if ch == "×" else ch)
            word = ""
        elif ch == "%":
            out += resolve(word) + "*0.01"
            word = ""
        else:
            word += ch
    out += resolve(word)
    if _NUM.match(out):
        return float(out), out, True
    r = jsbds(out)
    return (float(r) if r else 0.0), out, r != ""


def formula_in_n(formula, value):
    if "n" not in formula:
        return ""
    i = formula.index("n")
    return jsbds(formula[:i] + _fmt(value) + formula[i + 1:])


# ---- bands -----------------------------------------------------------------------------------
def band(value, bounds, lower=None):
    if lower is not None and value <= lower:
        return 0
    for i, b in enumerate(bounds, 1):
        if value <= b:
            return i
    return 99


PEOPLE_BOUNDS_INSTALL = [500, 1000, 2000, 3000, 4000, 5000]
PEOPLE_BOUNDS = PEOPLE_BOUNDS_INSTALL + [6000, 7000, 8000, 9000, 10000, 15000, 20000, 25000, 30000]
DIST_BOUNDS = [200 * i for i in range(1, 23)]
FREIGHT_BOUNDS = [100, 200, 300, 400, 500, 750, 1000, 1250, 1500, 1750, 2000]
MGMT_BOUNDS = [100, 300, 500, 1000, 2000, 3000, 5000]
SUP_BOUNDS = [50, 100, 300, 500, 800, 1000, 3000, 5000, 8000, 10000, 30000, 50000, 100000]
ORG_BOUNDS = [1000, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000]


def people_parent(c5):
    return {"通信线路工程": ids.kLineDispatchPeopleParent,
            "设备安装工程": ids.kInstallationDispatchPeopleParent,
            "广电网络设备安装工程": ids.kInstallationDispatchPeopleParent,
            "通信管道工程": ids.kPipeDispatchPeopleParent,
            "广电管道线路工程": ids.kPipeDispatchPeopleParent}.get(c5)


# ---- table two generation ---------------------------------------------------------------------
NUMERALS = "一二三四五六七八九十"
LONG_LINE = "长途线路工程(直埋光、电缆、架空线路)"


def default_settings(**kw):
    s = dict(edition="", C4="三级施工企业", C5="通信线路工程", C6="三类工程", C12="", C14="",
             T4="", T5="", T15="", T22="", T23="", T26="", O3_0=True, O3_2=True)
    for k in ("K18", "K19", "K20", "K22", "K23", "K25", "K26", "K27", "K29", "K30", "K31",
              "K33", "K35"):
        s[k] = False
    s["K25"] = True          # default of edition ""
    s.update(kw)
    return s


def generate_table_two(fees, s):
    """Lines as dicts: 序号, 费用名称, 依据和算法, OPTION, sort, subsort."""
    rows = [r for r in fees.rows if r["syid"].startswith("010101")]
    if not rows:
        return []
    if s["T4"] == "":
        s = dict(s, T4="0")
    ed = s["edition"]
    if ed == "1":
        al = s["C5"] + ("(26km内)" if float(s["T4"] or 0) <= 26 else "(26km外)")
    else:
        al = s["C5"] + ("(35km外)" if s["K33"] else "(35km内)")
    sc2 = {int(r["id"]): False for r in fees.rows}
    by_name = {}
    for r in fees.rows:
        by_name.setdefault(r["费率名称"], []).append(r)

    def contains(name, key):
        return bool(key) and key in name

    # marking pass
    mark = False
    for r in rows:
        name, mi = r["费率名称"], r["mainindex"]
        pick = False
        if mi in ("临时设施费", "现场管理费"):
            pick = contains(name, s["C4"]) or contains(name, s["C5"]) or contains(name, s["C6"])
        if al in name:
            pick = True
        if mi == "工程车辆使用费" and s["K26"] and LONG_LINE in name:
            pick = True
        if name == "引进工程":
            if s["K25"]:
                pick = True
                for x in by_name.get("采用国产设备", []):
                    sc2[int(x["id"])] = False
            else:
                pick = False
        if name == "采用国产设备":
            for x in by_name.get("引进工程", []):
                sc2[int(x["id"])] = False
        if mi == "现场管理费":
            word = LONG_LINE if s["K26"] else s["C5"]
            if name == word:
                mark = True
            if mark:
                if name == "技工":
                    sc2[int(r["id"])] = True
                elif name == "普工":
                    sc2[int(r["id"])] = True
                    if not s["K26"]:
                        mark = False
                elif name == "成建制普工":
                    sc2[int(r["id"])] = True
                    mark = False
        if pick and r["sc1"] == "1":
            for c in fees.children(int(r["id"])):
                sc2[int(c["id"])] = True

    # generation pass
    hc = " (含成建制)" if s["T5"] > "0" else ""
    lines = []
    L = [0, 0, 0, 0]
    D = 0
    last = [0, 0, 0, 0]
    level4 = False
    m = False
    c5, c14 = s["C5"], s["C14"]

    def set_formula(target, f):
        for ln in lines:
            if ln["费用名称"] == target:
                ln["依据和算法"] = f

    for r in rows:
        name = r["费率名称"].strip()
        cmpname = "通信线路工程" if name == "市话线路工程" else name
        mi = r["mainindex"]
        if not (r["sc"] == "1" or sc2[int(r["id"])]):
            # formula choice
            f = ""
            if mi in ("现场管理费", "企业管理费", "财务费", "临时设施费"):
                if (contains(cmpname, s["C4"]) or contains(cmpname, c5)
                        or contains(cmpname, s["C6"]) or al in cmpname):
                    f = r["依据和算法"]
            typeword = LONG_LINE if s["K26"] else c5
            sub_eq = c5 == "设备安装工程" and cmpname == c14 + c5
            if mi == "辅助材料费":
                f = ""
                # by the engineering type only, K29 or not
                if sub_eq or cmpname == "广电网络设备安装工程" or cmpname == c5:
                    m = True
                if m:
                    f = r["依据和算法"]
                    m = False
                    if s["K29"]:
                        f += "+光电缆设备费×%.2f%%" % float(r["费率"] or 0)
            elif mi == "环境保护费":
                f = ""
                if sub_eq or cmpname == "广电网络设备安装工程" or (
                        c5 != "设备安装工程" and cmpname == c5):
                    m = True
                if m:
                    f, m = r["依据和算法"], False
            elif mi == "工程干扰费":
                f = ""
                if sub_eq or cmpname == "广电网络设备安装工程":
                    m = True
                if c5 == "通信线路工程" and cmpname == c5 and s["K30"]:
                    m = True
                if c5 == "通信管道工程" and s["K30"]:
                    m = True
                if cmpname == "广电管道线路工程":
                    m = True
                if m:
                    f, m = r["依据和算法"], False
            elif mi == "夜间施工增加费":
                f = ""
                if (c5 == "通信线路工程" and s["K31"]) or (c5 != "通信线路工程" and cmpname == c5):
                    m = True
                if m:
                    f, m = r["依据和算法"], False
            elif mi == "仪器仪表使用费":
                f = ""
                if cmpname == s["C12"]:
                    f = (s["T15"] + "×" + r["费率"]) if r["单位"] == "元" else r["依据和算法"]
            elif mi == "工程车辆使用费":
                f = ""
                if ed in ("", "2"):
                    if sub_eq or (c5 != "设备安装工程" and cmpname == c5):
                        m = True
                    if m:
                        f, m = r["依据和算法"], False
            elif mi == "工地器材搬运费":
                key = "长途光、电缆(直埋)线路工程" if s["O3_0"] else "长途架空线路工程"
                if s["K26"] and key in cmpname:
                    f = r["依据和算法"]
            elif mi == "工程点交场地清理费":
                if s["K26"] and LONG_LINE in cmpname:
                    f = r["依据和算法"]
            elif mi == "企业管理费":
                if cmpname == typeword:
                    m = True
                if m and (cmpname == s["C6"] or ed == ""):
                    f, m = r["依据和算法"], False
            elif mi == "冬雨季施工增加费":
                if ed in ("", "2"):
                    f = ""
                    if (c5 == "设备安装工程" and s["K27"]) or cmpname == "广电网络设备安装工程" or (
                            c5 != "设备安装工程" and cmpname == c5):
                        m = True
                    if m:
                        f, m = r["依据和算法"], False
                elif s["K27"] and c5:
                    f = r["依据和算法"]
            elif mi == "临时设施费":
                if ed in ("", "2") and cmpname == al:
                    f, m = r["依据和算法"], False
            if f and mi:
                set_formula(mi, f)
            continue
        if name == "新技术培训费" and not s["K18"]:
            continue
        if name == "仪器仪表使用费" and not s["K20"]:
            continue
        if name == "特殊地区施工增加费" and ed != "2" and not s["K22"]:
            continue
        n = len(r["syid"])
        ln = {"费用名称": r["费率名称"], "sort": len(lines) + 1}
        if n == 8:
            L[0] += 1
            L[1] = 0
            ln.update(序号=NUMERALS[L[0] - 1], subsort=1, OPTION=1)
            last[0] = ln["sort"]
        elif n == 10:
            L[1] += 1
            L[2] = 0
            ln.update(序号="(" + NUMERALS[L[1] - 1] + ")", subsort=last[0], OPTION=2)
            last[1] = ln["sort"]
        elif n == 12:
            L[2] += 1
            L[3] = 0
            D = 0
            ln.update(序号="%d." % L[2], subsort=last[1], OPTION=3)
            last[2] = ln["sort"]
        elif n == 14:
            L[3] += 1
            D = 0
            ln.update(序号=" (%d)" % L[3], subsort=last[2], OPTION=4)
            last[3] = ln["sort"]
            level4 = True
        else:
            ln["OPTION"] = 4 if level4 else 0
            if mi in ("现场管理费", "临时设施费", "工程车辆使用费"):
                ln.update(序号="", subsort=last[3])
            else:
                D += 1
                ln.update(序号=" (%d)" % D, subsort=last[2])
        f = r["依据和算法"]
        if "普工" in f:
            f += hc
        if s["K19"] and r["依据和算法"] == "国内主材":
            f += "+局领主材"
        ln["依据和算法"] = f
        lines.append(ln)

    # after the pass
    for ln in lines:
        if s["T26"] and ln["费用名称"] == "建筑安装工程费":
            k = _fmt(100 - float(s["T26"]))
            ln["依据和算法"] = ("(一+二+三+四-主材费)×%s%%+主材费" % k if s["K35"]
                             else "(一+二+三+四)×%s%%" % k)
        if ln["费用名称"] == "税金":
            if s["K23"]:
                ln["依据和算法"] = "(材料费+机械费)×3.41%"
            if ed in ("", "2") and s["K25"]:
                ln["依据和算法"] = "(一+二+三-光电缆费)×3.41%"
        if ln["费用名称"] == "成建制普工费":
            ln["依据和算法"] = (s["T5"] + "×11.00") if s["T5"] > "0" else ""
    return lines


def table_five_rows(fees):
    return [r for r in fees.rows if r["syid"].startswith("0102") and r["sc"] == "1"]
