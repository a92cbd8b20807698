#!/usr/bin/env python3
"""Builds the budget handbook data/library/yssc.tsv from the fee-rate table and the survey and
design fee tables, so that the handbook pages always show the rates the library computes with.

    python3 data/tools/make_handbook.py            # rewrite data/library/yssc.tsv
    python3 data/tools/make_handbook.py --check    # exit 1 when yssc.tsv is not up to date

Each page is one small table in the grid's clip form: cells separated by tabs, rows by carriage
returns, row 0 the column titles, column 0 the row number. `cc` holds the column widths in twips,
each followed by a backslash. `syid` places the page in the topic tree (4 characters per level).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
FEILV = os.path.join(DATA, "library", "feilv.tsv")
YSSC = os.path.join(DATA, "library", "yssc.tsv")
DL = os.path.join(DATA, "dl")

MAX_ROWS, MAX_COLS = 50, 10


from feesim import Fees, escape, generate_table_two, default_settings, read_tsv  # noqa: E402
import library_ids as ids  # noqa: E402


def rate_text(r):
    """A band's value as shown in the handbook: its rate or count, else its formula."""
    if r is None:
        return "—"
    return r["费率"] or r["依据和算法"] or "—"


# ---- pages ----------------------------------------------------------------------------------
class Page:
    def __init__(self, syid, mc, head, body):
        self.syid, self.mc, self.head, self.body = syid, mc, head, body

    def grid(self):
        rows = [["序号"] + self.head]
        for i, r in enumerate(self.body, 1):
            rows.append([str(i)] + [str(c) for c in r])
        assert len(rows) <= MAX_ROWS, (self.mc, len(rows))
        assert all(len(r) <= MAX_COLS for r in rows), self.mc
        return rows

    def txt(self):
        return "\r".join("\t".join(r) for r in self.grid())

    def cc(self):
        rows = self.grid()
        widths = []
        for k in range(len(rows[0])):
            longest = max(len(r[k]) if k < len(r) else 0 for r in rows)
            widths.append(500 if k == 0 else max(800, min(5000, 200 * longest + 240)))
        return "".join("%d\\" % w for w in widths)


TYPES = ["通信线路工程", "设备安装工程", "通信管道工程"]


# The engineering types of the rate tables, as settings of the table two generation.
TYPE_SETTINGS = [
    ("无线通信设备安装工程", dict(C5="设备安装工程", C14="无线通信")),
    ("有线通信设备安装工程", dict(C5="设备安装工程", C14="有线通信")),
    ("通信电源设备安装工程", dict(C5="设备安装工程", C14="通信电源")),
    ("通信线路工程", dict(C5="通信线路工程")),
    ("通信管道工程", dict(C5="通信管道工程")),
]
# Conditions under which the optional fees are charged; the rate tables show the rates that
# apply when they are met.
CONDITIONS = {
    "工程干扰费": "干扰地区施工",
    "临时设施费": "施工现场距企业35km以内(以外见临时设施费费率)",
    "夜间施工增加费": "通信线路工程为城区部分",
    "冬雨季施工增加费": "设备安装工程为室外天线、馈线部分的人工费",
    "特殊地区施工增加费": "特殊地区施工",
    "施工队伍调遣费": "施工现场距企业35km以外",
}


def generated(fees, type_settings, **kw):
    s = default_settings(K22=True, K27=True, K30=True, K31=True, K25=False, **type_settings)
    s.update(kw)
    return generate_table_two(fees, s)


def short(formula):
    """人工费×5.0% -> 5.0; other formulas as they are."""
    if formula.startswith("人工费×") and formula.endswith("%"):
        return formula[len("人工费×"):-1]
    if formula.startswith("(天馈线") and formula.endswith("%"):
        return formula[formula.rindex("×") + 1:-1] + "(天馈线人工费)"
    return formula


def build_pages(fees, dl):
    pages = []
    T = fees.row

    # 0001 fee structure and labour prices
    labour = fees.children(int(fees.find(费率名称="人工工日单价")[0]["id"]))
    tax = fees.find(费率名称="税金")[0]
    pages.append(Page("0001", "费用定额说明", ["项目", "规定"], [
        ["适用", "通信建设工程概算、预算(工信部规〔2008〕75号)"],
        ["建筑安装工程费", "直接费+间接费+利润+税金"],
        ["直接费", "直接工程费+措施费"],
        ["间接费", "规费+企业管理费"],
        ["人工费", "技工费+普工费"],
    ] + [[r["费率名称"] + "工日单价", r["费率"] + r["单位"]] for r in labour] + [
        ["税金", tax["依据和算法"]],
    ]))
    lines = generated(fees, dict(C5="通信线路工程"), K33=True)
    body = [["  " * max(ln["OPTION"] - 1, 0) + ln["序号"].strip() + " " + ln["费用名称"],
             ln["依据和算法"]] for ln in lines]
    pages.append(Page("00010001", "表二费用构成(通信线路工程,35km以外)", ["费用名称", "依据和计算方法"],
                      body))

    # 0002 measure fees by engineering type
    per = {t: generated(fees, ts) for t, ts in TYPE_SETTINGS}
    far = {t: generated(fees, ts, K33=True) for t, ts in TYPE_SETTINGS}
    order = [ln["费用名称"] for ln in per["通信线路工程"] if ln["subsort"] ==
             [x for x in per["通信线路工程"] if x["费用名称"] == "措施费"][0]["sort"]]
    body = []
    for name in order:
        cells = []
        for t, _ in TYPE_SETTINGS:
            src = far if name == "施工队伍调遣费" else per
            ln = [x for x in src[t] if x["费用名称"] == name]
            cells.append(short(ln[0]["依据和算法"]) if ln else "—")
        body.append([name] + cells + [CONDITIONS.get(name, "")])
    pages.append(Page("0002", "措施费费率", ["费用名称"] + ["%s(%%)" % t for t, _ in TYPE_SETTINGS]
                      + ["计取条件"], body))
    body = []
    for name in ["环境保护费", "工程干扰费", "工程车辆使用费", "辅助材料费"]:
        line = [r for r in fees.rows if r["费率名称"] == name and r["sc"] == "1"][0]
        for c in fees.children(int(line["id"])):
            if c["mainindex"] == name:
                body.append([name, c["费率名称"], c["依据和算法"]])
    pages.append(Page("00020001", "按专业取定的费率", ["费用名称", "工程类型", "依据和计算方法"],
                      body))
    body = []
    for t in TYPES:
        ts = dict(C5=t, C14="有线通信" if t == "设备安装工程" else "")
        near = [x for x in generated(fees, ts) if x["费用名称"] == "临时设施费"][0]
        far_ = [x for x in generated(fees, ts, K33=True) if x["费用名称"] == "临时设施费"][0]
        body.append([t, short(near["依据和算法"]), short(far_["依据和算法"])])
    pages.append(Page("00020002", "临时设施费费率", ["工程类型", "距离≤35km(%)", "距离>35km(%)"],
                      body))
    body = []
    for r in fees.children(ids.kLineDispatchPeopleParent):
        sub = r["subindex2"]
        name = r["费率名称"] if sub != "99" else "超出末档(设备安装5000,其他30000)"
        body.append([name] + [rate_text(fees.band(p, "subindex2", sub)) if sub != "99" else
                              rate_text(fees.band(p, "subindex2", 99)) for p in (ids.kLineDispatchPeopleParent,
                                                        ids.kInstallationDispatchPeopleParent,
                                                        ids.kPipeDispatchPeopleParent)])
    pages.append(Page("00020003", "施工队伍调遣人数定额", ["技工总工日", "通信线路工程(人)",
                                                      "设备安装工程(人)", "通信管道工程(人)"], body))
    body = [[r["费率名称"], rate_text(r)] for r in fees.children(ids.kDispatchFeeParent)]
    pages.append(Page("00020004", "单程调遣费定额", ["调遣里程", "单程调遣费定额(元/人)"], body))
    body = []
    for name in ["社会保障费", "住房公积金", "危险作业意外伤害保险费", "工程排污费"]:
        r = [x for x in fees.rows if x["费率名称"] == name and x["sc"] == "1"][0]
        body.append([name, r["依据和算法"]])
    for name in ("企业管理费", "利润"):
        for t in TYPES:
            ln = [x for x in generated(fees, dict(C5=t)) if x["费用名称"] == name][0]
            body.append(["%s(%s)" % (name, t), ln["依据和算法"]])
    body.append(["税金", tax["依据和算法"]])
    pages.append(Page("00020005", "规费、企业管理费、利润和税金", ["费用名称", "依据和计算方法"],
                      body))

    # 0003 other construction costs
    t5 = [r for r in fees.rows if r["syid"].startswith("0102") and r["sc"] == "1"]
    body = [[("  " if len(r["syid"]) > 6 else "") + r["费率名称"], r["依据和算法"]]
            for r in t5[1:]]
    pages.append(Page("0003", "工程建设其他费", ["费用名称", "依据和计算方法"], body))
    body = [[r["费率名称"], r["依据和算法"]] for r in fees.find(mainindex="建设单位管理费")]
    pages.append(Page("00030001", "建设单位管理费", ["建筑安装工程费档次", "计算方法(元)"], body))
    body = []
    for r in fees.children(ids.kDesignSupervisionParent):
        b = int(r["subindex1"])
        body.append([r["费率名称"], r["依据和算法"], fees.band(ids.kInstallationSupervisionParent, "subindex1", b)["依据和算法"]])
    pages.append(Page("00030002", "建设工程监理费", ["建筑安装工程费档次", "设计阶段(元)",
                                                  "施工及保修阶段(元)"], body))
    body = [["预备费(%s)" % r["费率名称"], r["依据和算法"]] for r in fees.find(mainindex="预备费")]
    body += [["工程质量监督费(%s)" % r["费率名称"], r["依据和算法"]] for r in fees.children(ids.kQualitySupervisionParent)]
    for name in ["安全生产费", "工程定额测定费"]:
        r = [x for x in t5 if x["费率名称"] == name][0]
        body.append([name, r["依据和算法"]])
    body += [["施工项目承包费(%s,%s)" % (r["费率名称"], "包工包料" if r["subindex"] == "1" else
                                          "包工不包料"), r["依据和算法"]]
             for r in fees.find(mainindex="施工项目承包费")]
    body += [["生产准备费", r["依据和算法"]] for r in fees.find(mainindex="生产准备费")]
    pages.append(Page("00030003", "预备费及其他费率", ["费用名称", "依据和计算方法"], body))

    # 0004 material and equipment fees
    body = [["材料运输保险费", T(ids.kMaterialTransportInsurance)["依据和算法"]], ["设备运输保险费", T(ids.kEquipmentTransportInsurance)["依据和算法"]]]
    body += [["材料采购及保管费(%s)" % r["费率名称"], r["依据和算法"]] for r in fees.children(ids.kMaterialStorageParent)]
    body += [["需要安装的设备采购及保管费", T(ids.kInstalledEquipmentStorage)["依据和算法"]],
             ["不需安装的设备采购及保管费", T(ids.kUninstalledEquipmentStorage)["依据和算法"]],
             ["材料采购代理服务费", T(ids.kMaterialAgencyFee)["依据和算法"]],
             ["设备采购代理服务费", T(ids.kEquipmentAgencyFee)["依据和算法"]]]
    pages.append(Page("0004", "材料及设备费用", ["费用名称", "依据和计算方法"], body))
    classes = list(zip(ids.CLASS_TRANSPORT_PARENTS, ["光缆", "电缆", "钢材及其它", "塑料及塑料制品",
                                                     "木材及木制品", "水泥及水泥制品"]))
    body = []
    for r in fees.children(ids.kFirstClassTransportParent):
        sub = r["subindex1"]
        body.append([r["费率名称"]] + [rate_text(fees.band(p, "subindex1", sub))
                                      for p, _ in classes])
    pages.append(Page("00040001", "材料运杂费费率", ["运距"] + ["%s(%%)" % c for _, c in classes],
                      body))
    body = [[r["费率名称"], rate_text(r)] for r in fees.children(ids.kEquipmentTransportParent)]
    pages.append(Page("00040002", "设备运杂费费率", ["运距", "设备(%)"], body))

    # 0005 quota adjustment coefficients
    body = []
    for r in fees.children(int(fees.find(费率名称="特殊地区施工调整系数")[0]["id"])):
        kind = {"1": "人工", "2": "机械"}.get(r["subindex2"], "人工、机械")
        body.append([r["费率名称"], kind, "%.2f" % (1 + float(r["费率"]))])
    pages.append(Page("0005", "特殊地区施工调整系数", ["地区", "调整对象", "系数"], body))
    body = [["改扩建工程", fees.find(mainindex="扩建工程调整系数")[0]["依据和算法"]]]
    for p in (ids.kLineSmallJobParent, ids.kInstallationSmallJobParent, ids.kPipeSmallJobParent):
        kids = fees.children(p)
        if not kids:
            body.append([T(p)["费率名称"], "不调整"])
        for r in kids:
            body.append([T(p)["费率名称"] + r["费率名称"], "增加%s%%" % r["费率"]])
    pages.append(Page("00050001", "小工日及扩建工程调整", ["条件", "调整"], body))

    # 0006 survey and design fees
    body = [[r["计费额"], r["收费基价"]] for r in dl["设计费基价"]]
    pages.append(Page("0006", "工程设计收费基价", ["计费额(元)", "收费基价(元)"], body))
    units = {(r["电力类型"], r["复杂程度"]): r["因素"] for r in dl["复杂程度"]}
    body = []
    for r in dl["收费基价"]:
        q = "每" + units[(r["电力类型"], r["等级"])] if r["容量"] == "-1" else r["容量"]
        body.append([r["等级"], q, r["收费基价"]])
    pages.append(Page("00060001", "勘察收费基价", ["工程类型", "勘察工程量", "收费基价(元)"], body))
    kinds = {"1": "通信管道及光电缆线路", "2": "微波卫星及移动通信设备安装"}
    body = [[kinds[r["电力类型"]], r["工作内容"], r["系数"]] for r in dl["附加调整系数表"]]
    body += [[kinds[r["电力类型"]], "勘察阶段:" + r["InfoName"], r["InfoCost"] + "%"]
             for r in dl["准备费比例"]]
    pages.append(Page("00060002", "勘察附加调整系数", ["专业类型", "工作内容", "系数"], body))
    return pages


def render(pages):
    lines = ["\t".join(["mc", "txt", "pic", "cc", "syid"])]
    names = set()
    for p in pages:
        assert p.mc not in names, p.mc
        names.add(p.mc)
        lines.append("\t".join([escape(p.mc), escape(p.txt()), "", escape(p.cc()), p.syid]))
    return "\n".join(lines) + "\n"


def main(argv):
    fees = Fees(read_tsv(FEILV))
    dl = {n: read_tsv(os.path.join(DL, n + ".tsv"))
          for n in ["设计费基价", "收费基价", "复杂程度", "附加调整系数表", "准备费比例"]}
    text = render(build_pages(fees, dl))
    if "--check" in argv:
        with open(YSSC, encoding="utf-8", newline="\n") as f:
            if f.read() != text:
                print("yssc.tsv is not up to date: run data/tools/make_handbook.py")
                return 1
        return 0
    with open(YSSC, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("%s: %d pages" % (os.path.relpath(YSSC), text.count("\n") - 1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
