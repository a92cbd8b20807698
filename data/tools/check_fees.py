#!/usr/bin/env python3
"""Self-check of the shipped fee data: the fee-rate table (data/library/feilv.tsv), the budget
handbook (data/library/yssc.tsv) and the survey and design fee tables (data/dl/*.tsv).

    python3 data/tools/check_fees.py

Checks the text form (header, column counts), the keys (unique ids, every fixed id and parent
the program addresses, every referenced parent), the outline (syid levels), the provenance of
every row that carries a figure, the band lists the program looks up, that every formula is
one the program can evaluate, and that generation gives the complete schedule for every
engineering type. Prints one line per failed check and a closing "N passed, N failed" line;
exits 1 when anything failed.
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import feesim as fs  # noqa: E402
import library_ids  # noqa: E402

DATA = os.path.dirname(HERE)
LIB = os.path.join(DATA, "library")
DL = os.path.join(DATA, "dl")

FEILV_COLS = ["id", "syid", "parent", "编号", "费率名称", "mainindex", "subindex", "subindex1",
              "subindex2", "费率", "依据和算法", "单位", "sc", "sc1", "sc2", "#source"]
YSSC_COLS = ["mc", "txt", "pic", "cc", "syid"]
DL_COLS = {
    "收费基价": ["id", "电力类型", "等级", "容量", "收费基价", "#source"],
    "复杂程度": ["电力类型", "复杂程度", "因素"],
    "准备费比例": ["电力类型", "InfoName", "InfoCost", "#source"],
    "附加调整系数表": ["电力类型", "选用", "工作内容", "系数", "独立计算", "备注", "#source"],
    "设计费基价": ["计费额", "收费基价", "#source"],
}
# Rows and parents of the fee-rate table that the program addresses by id (store/library_ids.h).
FIXED_IDS = library_ids.ADDRESSED_ROWS
SOURCE_RE = re.compile(r"^(seen \S+|standard, unconfirmed|representative)")
TYPES = ["通信线路工程", "设备安装工程", "通信管道工程"]
SUBTYPES = ["", "无线通信", "移动通信基站", "有线通信", "通信电源"]
MEASURES = ["环境保护费", "文明施工费", "工地器材搬运费", "工程干扰费", "工程点交场地清理费",
            "临时设施费", "工程车辆使用费", "夜间施工增加费", "冬雨季施工增加费", "生产工具用具使用费",
            "施工用水电蒸汽费", "特殊地区施工增加费", "已完工程及设备保护费", "运土费",
            "施工队伍调遣费", "大型施工机械调遣费"]
# Words of the formula engine, with sample values for evaluating formulas.
WORDS = {
    "技工总工日": 800, "普工总工日": 1200, "总工日": 2000, "天馈线技工日": 50, "天馈线普工日": 30,
    "机械费合计": 5000, "机械费": 5000, "机械使用费": 5000, "国内主材": 200000, "材料费": 200000,
    "主要材料费": 200000, "不需安装设备": 10000, "局领主材": 0, "需要安装设备": 300000,
    "引进主材": 0, "主材费": 200000, "技工费": 38400, "普工费": 22800, "引进需要安装设备": 0,
    "引进不需安装设备": 0, "建筑安装工程费": 600000, "M": 600000, "工程建设其它费": 50000,
    "其它费": 50000, "其他费": 50000, "引进其它费": 0, "调遣人数": 10, "仪表费合计": 3000,
    "仪表使用费": 3000, "人工费": 61200, "工程费": 900000, "单位调遣费定额": 151,
    "调遣运距": 300, "总吨位": 20, "设计定员": 5, "新增定员人数": 5, "生产准备费指标": 2000,
    "光电缆费": 50000, "光电缆设备费": 0,
}
NOT_CHARGED = {"按实计列", "不计取", ""}

passed = 0
failures = []


def check(cond, what):
    global passed
    if cond:
        passed += 1
    else:
        failures.append(what)
    return cond


# ---- text form --------------------------------------------------------------------------------
def check_text(path, cols):
    head, rows = fs.read_tsv_raw(path)
    name = os.path.relpath(path, DATA)
    with open(path, "rb") as f:
        raw = f.read()
    check(b"\r\n" not in raw and raw.endswith(b"\n"), "%s: LF line ends" % name)
    check(head == cols, "%s: header %s, expected %s" % (name, head, cols))
    bad = [i + 2 for i, r in enumerate(rows) if len(r) != len(head)]
    check(not bad, "%s: wrong cell count on lines %s" % (name, bad[:10]))
    for i, r in enumerate(rows):
        for c in r:
            if re.search(r"\\(?![\\tnr])", re.sub(r"\\[\\tnr]", "", c)):
                failures.append("%s line %d: stray backslash in %r" % (name, i + 2, c))
    return [dict(zip(head, (fs.unescape(c) for c in r))) for r in rows]


def has_figure(row, cols):
    return any(re.search(r"\d", row.get(c, "")) for c in cols)


def check_sources(rows, name, figure_cols):
    missing = [r for r in rows if has_figure(r, figure_cols) and not SOURCE_RE.match(r["#source"])]
    check(not missing, "%s: rows with a figure but no #source: %s" % (
        name, [r.get("id") or r.get("等级") or r.get("工作内容") or r.get("计费额")
               for r in missing][:10]))


# ---- fee-rate table -------------------------------------------------------------------------------
def check_feilv(rows):
    fees = fs.Fees(rows)
    ids = [int(r["id"]) for r in rows]
    check(len(ids) == len(set(ids)), "feilv: duplicate ids")
    check(all(r["编号"] == r["id"] for r in rows), "feilv: 编号 differs from id")
    syids = [r["syid"] for r in rows]
    check(len(syids) == len(set(syids)), "feilv: duplicate syids")
    for fid in FIXED_IDS:
        check(fid in fees.by_id, "feilv: fixed id %d missing" % fid)
    for pid in library_ids.PARENTS_WITH_CHILDREN:
        check(fees.children(pid), "feilv: parent %d the program reads has no rows" % pid)
    for r in rows:
        p = int(r["parent"] or 0)
        if p:
            check(p in fees.by_id, "feilv %s: parent %d does not exist" % (r["id"], p))
        s = r["syid"]
        check(len(s) % 2 == 0 and 2 <= len(s) <= 24 and s.isdigit(),
              "feilv %s: syid %r is not an outline code" % (r["id"], s))
        if len(s) > 2:
            check(s[:-2] in syids, "feilv %s: syid %s has no parent row %s" % (r["id"], s, s[:-2]))
        for c in ("sc", "sc1", "sc2"):
            check(r[c] in ("0", "1"), "feilv %s: %s is %r" % (r["id"], c, r[c]))
        for c in ("subindex", "subindex1", "subindex2", "费率"):
            check(r[c] == "" or re.match(r"^-?\d+(\.\d+)?$", r[c]),
                  "feilv %s: %s %r is not a number" % (r["id"], c, r[c]))
        # a row's parent in the tree of ids is its outline parent, or the chooser it hangs on
        if p and len(s) > 2 and p in fees.by_id:
            outline = [x for x in rows if x["syid"] == s[:-2]][0]
            chooser = fees.row(p)["sc1"] == "1"
            check(int(outline["id"]) == p or chooser,
                  "feilv %s: parent %d is neither the outline parent nor a chooser" % (r["id"], p))
    check_sources(rows, "feilv", ["费率", "依据和算法"])
    check(all(r["sc2"] == "0" for r in rows), "feilv: sc2 is scratch state and ships 0")
    # table two rows: only lines, choosers and choice rows under 010101
    return fees


def bands(fees, parent, col, expected, name):
    got = sorted(int(r[col]) for r in fees.children(parent) if r[col] != "")
    check(got == sorted(expected), "%s (parent %d): %s bands %s, expected %s" % (
        name, parent, col, got, sorted(expected)))
    for r in fees.children(parent):
        if r[col] == "99":
            check(r["依据和算法"].count("n") == 1, "%s: band 99 formula %r must hold one n" % (
                name, r["依据和算法"]))
        elif r[col] != "":
            check(r["费率"] != "" or r["依据和算法"] != "", "%s band %s: no value" % (name, r[col]))


def check_band_lists(fees):
    transport = library_ids.CLASS_TRANSPORT_PARENTS  # 光缆, 电缆, 钢材及其它, 塑料, 木材, 水泥
    bands(fees, library_ids.kLineDispatchPeopleParent, "subindex2", list(range(1, 16)) + [99], "调遣人数 通信线路工程")
    bands(fees, library_ids.kPipeDispatchPeopleParent, "subindex2", list(range(1, 16)) + [99], "调遣人数 通信管道工程")
    bands(fees, library_ids.kInstallationDispatchPeopleParent, "subindex2", list(range(1, 7)) + [99],
          "调遣人数 设备安装工程")
    bands(fees, library_ids.kDispatchFeeParent, "subindex", list(range(1, 23)) + [99], "单程调遣费定额")
    bands(fees, library_ids.kOrganisedPeopleParent, "subindex2", list(range(1, 12)) + [99], "成建制普工调遣人数")
    bands(fees, library_ids.kOrganisedDispatchFeeParent, "subindex", list(range(1, 23)) + [99], "成建制普工单程调遣费")
    for p in (transport[0], transport[1], transport[2], transport[4]):
        bands(fees, p, "subindex1", list(range(1, 12)) + [99], "运杂费")
    for p in (transport[3], transport[5]):
        got = [int(r["subindex1"]) for r in fees.children(p)]
        check(got and got == list(range(1, len(got) + 1)), "运杂费 %d: bands from 1 without gaps" % p)
    bands(fees, library_ids.kEquipmentTransportParent, "subindex", list(range(1, 12)) + [99], "设备运杂费")
    mg = sorted(int(r["subindex1"]) for r in fees.find(mainindex="建设单位管理费"))
    check(mg == list(range(1, 9)), "建设单位管理费 (mainindex): bands %s" % mg)
    for p in (library_ids.kInstallationManagementParent, library_ids.kLineManagementParent, library_ids.kPipeManagementParent):
        bands(fees, p, "subindex1", list(range(1, 9)), "建设单位管理费")
        check(all(r["mainindex"] != "建设单位管理费" for r in fees.children(p)),
              "建设单位管理费 %d: must not repeat the mainindex rows" % p)
    for p in (library_ids.kDesignSupervisionParent, library_ids.kLineSupervisionParent, library_ids.kInstallationSupervisionParent,
              library_ids.kPipeSupervisionParent):
        bands(fees, p, "subindex1", list(range(1, 15)), "建设工程监理费")

    # continuity of the people, distance and transport tables above the last bound
    for p, col, last in [(library_ids.kLineDispatchPeopleParent, "subindex2", 30000),
                         (library_ids.kPipeDispatchPeopleParent, "subindex2", 30000),
                         (library_ids.kInstallationDispatchPeopleParent, "subindex2", 5000),
                         (library_ids.kDispatchFeeParent, "subindex", 4400),
                         (library_ids.kOrganisedDispatchFeeParent, "subindex", 4400),
                         (library_ids.kOrganisedPeopleParent, "subindex2", 20000),
                         (transport[0], "subindex1", 2000), (transport[1], "subindex1", 2000),
                         (transport[2], "subindex1", 2000), (transport[4], "subindex1", 2000),
                         (library_ids.kEquipmentTransportParent, "subindex", 2000)]:
        kids = [r for r in fees.children(p) if r[col] not in ("", "99")]
        tail = fees.band(p, col, 99)
        if not check(kids and tail, "band list of %d is missing" % p):
            continue
        top = max(kids, key=lambda r: int(r[col]))
        at = fs.formula_in_n(tail["依据和算法"], last)
        check(at != "" and abs(float(at) - float(top["费率"])) < 1e-9,
              "band 99 of %d gives %r at %d, last band %s" % (p, at, last, top["费率"]))
        beyond = fs.formula_in_n(tail["依据和算法"], last * 2)
        check(beyond != "" and float(beyond) > float(top["费率"]),
              "band 99 of %d does not grow above the last bound" % p)

    # banded formulas of table five: each evaluates, and neighbouring bands meet at the bound
    def at(formula, c):
        w = dict(WORDS, 工程费=c * 10000.0, 建筑安装工程费=c * 10000.0)
        v, text, ok = fs.jsgs(formula, words=w)
        check(ok, "formula %r does not evaluate (%s)" % (formula, text))
        return v

    def by_parent(p):
        return lambda b: fees.band(p, "subindex1", b)

    selectors = [(lambda b: [r for r in fees.find(mainindex="建设单位管理费")
                             if r["subindex1"] == str(b)][0], fs.MGMT_BOUNDS)]
    selectors += [(by_parent(p), fs.MGMT_BOUNDS) for p in (library_ids.kInstallationManagementParent, library_ids.kLineManagementParent, library_ids.kPipeManagementParent)]
    selectors += [(by_parent(p), fs.SUP_BOUNDS) for p in (library_ids.kDesignSupervisionParent, library_ids.kLineSupervisionParent, library_ids.kInstallationSupervisionParent,
                                                          library_ids.kPipeSupervisionParent)]
    for sel, bounds in selectors:
        for i, bound in enumerate(bounds, 1):
            lo, hi = sel(i), sel(i + 1)
            if not check(lo and hi, "banded formulas %d/%d missing" % (i, i + 1)):
                continue
            a, b = at(lo["依据和算法"], bound), at(hi["依据和算法"], bound)
            check(abs(a - b) <= max(1.0, 0.001 * a),
                  "bands %d/%d (parent %s) disagree at %s 万元: %.2f vs %.2f" % (
                      i, i + 1, lo["parent"], bound, a, b))
    # construction-stage supervision against the 670 table (x 0.9) at the table's points
    pts = [(500, 16.5), (1000, 30.1), (3000, 78.1), (5000, 120.8), (8000, 181.0), (10000, 218.6),
           (20000, 393.4), (40000, 708.2), (60000, 991.4), (80000, 1255.8), (100000, 1507.0)]
    for c, p in pts:
        b = fs.band(c, fs.SUP_BOUNDS)
        r = fees.band(library_ids.kInstallationSupervisionParent, "subindex1", b)
        if not check(r, "supervision band %d of %d missing" % (b, library_ids.kInstallationSupervisionParent)):
            continue
        v = at(r["依据和算法"], c)
        check(abs(v - p * 10000 * 0.9) <= 0.025 * p * 10000 * 0.9,
              "supervision at %d 万元: %.0f, table gives %.0f" % (c, v, p * 10000 * 0.9))


def check_lookups(fees):
    # table one
    for t in TYPES:
        for sub in ("1", "2"):
            hits = fees.find(费率名称=t, subindex=sub, mainindex="施工项目承包费")
            check(len(hits) == 1, "施工项目承包费 %s/%s: %d rows" % (t, sub, len(hits)))
        hits = fees.find(费率名称=t, mainindex="预备费")
        check(len(hits) == 1, "预备费 %s: %d rows" % (t, len(hits)))
        hits = [r for r in fees.children(library_ids.kQualitySupervisionParent) if r["费率名称"] == t]
        check(len(hits) == 1, "工程质量监督费 (parent %d) %s: %d rows" % (
            library_ids.kQualitySupervisionParent, t, len(hits)))
        hits = [r for r in fees.children(library_ids.kMaterialStorageParent) if r["费率名称"] == t]
        check(len(hits) == 1, "采购及保管费 (parent %d) %s: %d rows" % (
            library_ids.kMaterialStorageParent, t, len(hits)))
    check(len(fees.find(mainindex="生产准备费")) == 1, "生产准备费: one row with that mainindex")
    # table three adjustments
    check(len(fees.find(mainindex="扩建工程调整系数")) == 1, "扩建工程调整系数: one row")
    for c7 in ("原始森林地区(室外)及沼泽地区", "非固定沙漠地带(室外)"):
        check(len(fees.find(费率名称=c7)) == 1, "region %s: one row" % c7)
    for c8 in ("海拔2000米以上", "海拔3000米以上", "海拔4000米以上"):
        for s2 in ("1", "2"):
            check(len(fees.find(费率名称=c8, subindex2=s2)) == 1, "altitude %s/%s: one row" % (c8, s2))
    for r in fees.rows:
        if r["费率名称"].startswith(("海拔", "原始森林", "非固定沙漠")):
            check(0 < float(r["费率"]) < 1, "region %s: 费率 holds the increase over 1" % r["费率名称"])
    for p in (library_ids.kLineSmallJobParent, library_ids.kInstallationSmallJobParent, library_ids.kPipeSmallJobParent):
        names = sorted(r["费率名称"] for r in fees.children(p))
        check(names == ["总工日小于100", "总工日小于250"], "small-job rows of %d: %s" % (p, names))
    # instrument fee names
    items = library_ids.kInstallationInstrumentsParent
    check(len(fees.children(items)) >= 2, "instrument names under parent %d" % items)
    check(all(r and int(r["parent"]) != items
              for r in (fees.row(library_ids.kLineInstruments), fees.row(library_ids.kOtherInstruments))),
          "ids %d and %d stand apart from the list of parent %d" % (
              library_ids.kLineInstruments, library_ids.kOtherInstruments, items))
    # material fees
    for fid in (library_ids.kMaterialTransportInsurance, library_ids.kEquipmentTransportInsurance,
                library_ids.kInstalledEquipmentStorage, library_ids.kUninstalledEquipmentStorage,
                library_ids.kMaterialAgencyFee, library_ids.kEquipmentSupplyTwoTransfers,
                library_ids.kEquipmentSupplyNoTransfer, library_ids.kEquipmentAgencyFee):
        r = fees.row(fid)
        check(r and r["mainindex"] != "" and r["依据和算法"] != "", "material fee row %d: mainindex and basis" % fid)


def expect_line(lines, name, formula, what):
    hit = [ln for ln in lines if ln["费用名称"] == name]
    check(len(hit) == 1, "%s: %d lines named %s" % (what, len(hit), name))
    if hit and formula is not None:
        check(hit[0]["依据和算法"] == formula, "%s: %s is %r, expected %r" % (
            what, name, hit[0]["依据和算法"], formula))


def choice(fees, line_name, row_name):
    """Formula of the choice row named `row_name` under the table two line `line_name`."""
    for line in fees.rows:
        if line["syid"].startswith("010101") and line["费率名称"] == line_name and line["sc"] == "1":
            for c in fees.children(int(line["id"])):
                if c["mainindex"] == line_name and c["费率名称"] == row_name:
                    return c["依据和算法"]
    return None


def chosen(fees, line_name, chooser_name):
    """Formula of the line `line_name` that the chooser row `chooser_name` brings in."""
    for ch in fees.find(费率名称=chooser_name, sc1="1"):
        for c in fees.children(int(ch["id"])):
            if c["费率名称"] == line_name:
                return c["依据和算法"]
    return None


def rate_of(formula):
    m = re.search(r"×([\d.]+)%$", formula or "")
    return float(m.group(1)) if m else None


def check_generation(fees):
    combos = []
    for c5 in TYPES:
        for c14 in (SUBTYPES if c5 == "设备安装工程" else [""]):
            for k33 in (False, True):
                for opt in (False, True):
                    combos.append(dict(C5=c5, C14=c14, K33=k33, K22=opt, K27=opt, K30=opt,
                                       K31=opt, K19=opt, K25=opt))
    for kw in combos:
        what = "table two %s" % ",".join("%s=%s" % (k, v) for k, v in kw.items() if v)
        lines = fs.generate_table_two(fees, fs.default_settings(**kw))
        check(lines and lines[0]["费用名称"] == "建筑安装工程费" and lines[0]["OPTION"] == 0,
              "%s: first line is 建筑安装工程费 with OPTION 0" % what)
        top = [(ln["序号"], ln["费用名称"]) for ln in lines if ln["OPTION"] == 1]
        check(top == [("一", "直接费"), ("二", "间接费"), ("三", "利润"), ("四", "税金")],
              "%s: level 1 lines %s" % (what, top))
        cs = [ln for ln in lines if ln["费用名称"] == "措施费"]
        check(len(cs) == 1, "%s: one 措施费 line" % what)
        items = [ln["费用名称"] for ln in lines if cs and ln["subsort"] == cs[0]["sort"]]
        want = [m for m in MEASURES if kw["K22"] or m != "特殊地区施工增加费"]
        check(items == want, "%s: 措施费 items %s" % (what, items))
        names = [ln["费用名称"] for ln in lines]
        check(len(names) == len(set(names)), "%s: duplicate line names" % what)
        for ln in lines[1:]:
            if ln["OPTION"] >= 2:
                parent = [x for x in lines if x["sort"] == ln["subsort"]]
                check(parent and parent[0]["OPTION"] == ln["OPTION"] - 1,
                      "%s: %s hangs under a line one level up" % (what, ln["费用名称"]))
        labels = {"一": 100000, "二": 30000, "三": 20000, "四": 5000}
        for ln in lines:
            f = ln["依据和算法"]
            if f in NOT_CHARGED or ln["OPTION"] and any(x["subsort"] == ln["sort"] for x in lines):
                continue
            v, text, ok = fs.jsgs(f, labels, WORDS)
            check(ok and v > 0, "%s: %s formula %r gives %s (%s)" % (
                what, ln["费用名称"], f, v, text))
        # the rows that apply to the engineering type and the options
        c5, c14 = kw["C5"], kw["C14"]
        band = "(35km外)" if kw["K33"] else "(35km内)"
        expect_line(lines, "施工队伍调遣费", chosen(fees, "施工队伍调遣费", c5 + band), what)
        expect_line(lines, "主要材料费", "国内主材+局领主材" if kw["K19"] else "国内主材", what)
        tax = [r["依据和算法"] for r in fees.rows if r["费率名称"] == "税金" and r["sc"] == "1"][0]
        expect_line(lines, "税金", "(一+二+三-光电缆费)×3.41%" if kw["K25"] else tax, what)
        for name in ("临时设施费", "工地器材搬运费", "工程点交场地清理费", "生产工具用具使用费",
                     "利润"):
            expect_line(lines, name, chosen(fees, name, c5 + band), what)
        expect_line(lines, "企业管理费", choice(fees, "企业管理费", c5), what)
        if c5 in ("通信线路工程", "通信管道工程"):
            expect_line(lines, "工程干扰费",
                        choice(fees, "工程干扰费", c5) if kw["K30"] else "不计取", what)
            expect_line(lines, "环境保护费", choice(fees, "环境保护费", c5), what)
            expect_line(lines, "辅助材料费", choice(fees, "辅助材料费", c5), what)
            expect_line(lines, "工程车辆使用费", choice(fees, "工程车辆使用费", c5), what)
            expect_line(lines, "冬雨季施工增加费", choice(fees, "冬雨季施工增加费", c5), what)
        if c5 == "通信线路工程":
            expect_line(lines, "夜间施工增加费",
                        choice(fees, "夜间施工增加费", c5) if kw["K31"] else "不计取", what)
        if c5 == "设备安装工程":
            sub = c14 + c5
            for name in ("环境保护费", "工程干扰费"):
                expect_line(lines, name, choice(fees, name, sub) or "不计取", what)
            expect_line(lines, "工程车辆使用费", choice(fees, "工程车辆使用费", sub), what)
            expect_line(lines, "辅助材料费",
                        choice(fees, "辅助材料费", sub) or choice(fees, "辅助材料费", c5), what)
            expect_line(lines, "夜间施工增加费", choice(fees, "夜间施工增加费", c5), what)
            if not kw["K27"]:
                expect_line(lines, "冬雨季施工增加费", "不计取", what)
    # rules of the standard: the dispatch fee only beyond 35 km, temporary facilities dearer
    # beyond 35 km, no choice row left without a line to write into
    for t in TYPES:
        check(chosen(fees, "施工队伍调遣费", t + "(35km内)") == "不计取",
              "施工队伍调遣费 of %s within 35 km must be 不计取" % t)
        near, far = (rate_of(chosen(fees, "临时设施费", t + b)) for b in ("(35km内)", "(35km外)"))
        check(near is not None and far is not None and far > near,
              "临时设施费 of %s: beyond 35 km (%s) above within (%s)" % (t, far, near))
    line_names = {r["费率名称"] for r in fees.rows if r["syid"].startswith("010101")
                  and (r["sc"] == "1" or fees.row(int(r["parent"] or 0)) and
                       fees.row(int(r["parent"]))["sc1"] == "1")}
    for r in fees.rows:
        if r["syid"].startswith("010101") and r["sc"] == "0" and r["mainindex"]:
            check(r["mainindex"] in line_names or r["mainindex"] in
                  ("措施费", "建筑安装工程费", "直接费", "直接工程费", "材料费", "人工费", "间接费", "规费",
                   "表二"),
                  "choice row %s: no line named %s" % (r["id"], r["mainindex"]))

    # table five
    t5 = fs.table_five_rows(fees)
    check(t5 and t5[0]["syid"] == "0102", "table five: root row 0102 first")
    names = [r["费率名称"] for r in t5]
    for n in ("建设单位管理费", "勘察设计费", "建设工程监理费", "设计阶段(含设计招标)",
              "施工(含施工招标)及保修阶段", "工程质量监督费", "生产准备费"):
        check(names.count(n) == 1, "table five: one line %s" % n)
    i = names.index("建设工程监理费")
    check(names[i + 1:i + 3] == ["设计阶段(含设计招标)", "施工(含施工招标)及保修阶段"],
          "table five: the supervision sub-lines follow their parent")
    for r in t5:
        f = r["依据和算法"]
        if r["费率名称"] in ("建设单位管理费", "工程质量监督费", "设计阶段(含设计招标)",
                          "施工(含施工招标)及保修阶段") or f in NOT_CHARGED:
            continue
        v, text, ok = fs.jsgs(f, words=WORDS)
        check(ok, "table five: %s formula %r does not evaluate (%s)" % (r["费率名称"], f, text))


# ---- survey and design fee tables -------------------------------------------------------------
def check_dl(tabs):
    grades = {(r["电力类型"], r["复杂程度"]) for r in tabs["复杂程度"]}
    check({t for t, _ in grades} == {"1", "2"}, "复杂程度: both service types")
    base = tabs["收费基价"]
    ids = [int(r["id"]) for r in base]
    check(ids == list(range(1, len(ids) + 1)), "收费基价: ids 1.. in order")
    for t, g in grades:
        rows = [r for r in base if r["电力类型"] == t and r["等级"] == g]
        check(rows, "收费基价: no rows for %s/%s" % (t, g))
        ids = [int(r["id"]) for r in rows]
        check(ids == list(range(ids[0], ids[0] + len(ids))), "收费基价 %s: consecutive ids" % g)
        caps = [float(r["容量"]) for r in rows]
        check(caps == [-1.0] or caps == sorted(caps) and len(set(caps)) == len(caps),
              "收费基价 %s: ascending 容量" % g)
        prices = [float(r["收费基价"]) for r in rows]
        check(prices == sorted(prices), "收费基价 %s: prices grow with the quantity" % g)
    check(all((r["电力类型"], r["等级"]) in grades for r in base), "收费基价: grades listed in 复杂程度")
    for t in ("1", "2"):
        check(any(r["电力类型"] == t for r in tabs["准备费比例"]), "准备费比例: stages of type %s" % t)
        check(any(r["电力类型"] == t for r in tabs["附加调整系数表"]), "附加调整系数表: rows of type %s" % t)
    d = [(float(r["计费额"]), float(r["收费基价"])) for r in tabs["设计费基价"]]
    check(d == sorted(d) and len({c for c, _ in d}) == len(d), "设计费基价: ascending")
    check(abs(d[0][1] / d[0][0] - 0.045) < 1e-9, "设计费基价: first point at 4.5 %")
    for name, rows in tabs.items():
        cols = [c for c in DL_COLS[name] if c not in ("id", "电力类型", "选用", "独立计算", "#source")]
        if "#source" in DL_COLS[name]:
            check_sources(rows, name, cols)


# ---- handbook ---------------------------------------------------------------------------------
def check_yssc(rows):
    check(len(rows) >= 10, "yssc: %d pages, at least 10 expected" % len(rows))
    names = [r["mc"] for r in rows]
    check(len(names) == len(set(names)), "yssc: page names must be unique")
    for r in rows:
        check(len(r["syid"].strip()) in (4, 8, 12), "yssc %s: syid %r" % (r["mc"], r["syid"]))
        grid = [ln.split("\t") for ln in r["txt"].split("\r")]
        check(len(grid) <= 50 and max(len(x) for x in grid) <= 10, "yssc %s: fits 50x10" % r["mc"])
        widths = r["cc"].split("\\")
        check(widths[-1] == "" and all(w.isdigit() for w in widths[:-1]),
              "yssc %s: cc is widths each followed by a backslash" % r["mc"])
        check(all(h for h in grid[0]), "yssc %s: every column has a title" % r["mc"])
    roots = [r for r in rows if len(r["syid"]) == 4]
    check(roots and rows[0] is roots[0], "yssc: first page is a root topic")
    res = subprocess.run([sys.executable, os.path.join(HERE, "make_handbook.py"), "--check"],
                         capture_output=True, text=True)
    check(res.returncode == 0, "yssc: %s" % (res.stdout.strip() or res.stderr.strip()))


def main():
    rows = check_text(os.path.join(LIB, "feilv.tsv"), FEILV_COLS)
    fees = check_feilv(rows)
    check_band_lists(fees)
    check_lookups(fees)
    check_generation(fees)
    check_yssc(check_text(os.path.join(LIB, "yssc.tsv"), YSSC_COLS))
    tabs = {n: check_text(os.path.join(DL, n + ".tsv"), cols) for n, cols in DL_COLS.items()}
    check_dl(tabs)
    for f in failures:
        print("FAIL:", f)
    print("fee data: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
