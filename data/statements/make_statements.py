#!/usr/bin/env python3
"""Writes the standard statements of every chart of data/charts/ into data/statements/.

Each account of the first level is placed on one line of each statement by its class and its
name (the tables below). A line takes an account with both of its keywords, the one of the line's
own side added and the other subtracted, so every account is used once for every figure kind and
each statement of a balanced book adds up whatever the accounts' balances are.

Run from the repository root: python3 data/statements/make_statements.py
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHARTS = ROOT / "data" / "charts"
OUT = ROOT / "data" / "statements"

PUBLIC = {"行政单位会计制度", "事业单位会计制度", "村集体经济组织会计制度"}
SMALL = {"小企业会计准则", "小企业会计制度", "村集体经济组织会计制度", "行政单位会计制度", "事业单位会计制度"}

HEADER = """\
# The standard statements of the chart {chart} (written by make_statements.py; edit the script).
# A line "[tag] name" starts a statement: -1 balance sheet, -2 income statement (the statement of
# income and expenditure for a public body), -3 cash-flow statement, -4 profit distribution.
# Every other line up to the next statement is one row of the statement's cells from its first
# row: the texts of the columns A, B, C, … separated by "|"; a text beginning with "=" is a
# formula. A line "[cashflow]" starts the chart's standard cash-flow items instead: each line
# code|name|direction ("+" inflow, "-" outflow), a child's code beginning with its parent's.
# A line "[rounding]" starts the balance sheet's rounding balance formulas: each line
# cell|formula, the cell that must equal the formula once the amounts have dropped digits. A line
# "[equations]" starts the check equations: each line tag|left type|left formula|right type|right
# formula, the tag -1 or -2 for the balance sheet's or the income statement's own, 0 for those
# between the statements (the types: 0 balance sheet, 1 income statement, 2 profit distribution).
# Lines beginning with "#" are comments.
"""

# (line key, caption, side) of the balance sheet in order; None captions are section headings.
BS_LEFT = [
    ("h", "流动资产："), ("cash", "货币资金"), ("short", "短期投资"), ("notes_r", "应收票据"),
    ("recv", "应收账款"), ("prepaid", "预付账款"), ("div_r", "应收股利"), ("int_r", "应收利息"),
    ("other_r", "其他应收款"), ("stock", "存货"), ("deferred", "待摊费用"), ("other_cur", "其他流动资产"),
    ("sum_cur", "流动资产合计"),
    ("h", "非流动资产："), ("lt_debt", "长期债权投资"), ("lt_equity", "长期股权投资"), ("fixed", "固定资产"),
    ("building", "在建工程"), ("material", "工程物资"), ("clearing", "固定资产清理"),
    ("bio", "生物资产"), ("intangible", "无形资产"), ("lt_prepaid", "长期待摊费用"),
    ("other_nc", "其他非流动资产"), ("sum_nc", "非流动资产合计"),
    ("total", "资产总计"),
]
BS_RIGHT = [
    ("h", "流动负债："), ("loan", "短期借款"), ("notes_p", "应付票据"), ("pay", "应付账款"),
    ("advance", "预收账款"), ("wage", "应付职工薪酬"), ("tax", "应交税费"), ("int_p", "应付利息"),
    ("profit_p", "应付利润"), ("other_p", "其他应付款"), ("accrued", "预提费用"),
    ("other_cl", "其他流动负债"), ("sum_cl", "流动负债合计"),
    ("h", "非流动负债："), ("lt_loan", "长期借款"), ("bond", "应付债券"), ("lt_pay", "长期应付款"),
    ("deferred_inc", "递延收益"), ("other_ncl", "其他非流动负债"), ("sum_ncl", "非流动负债合计"),
    ("sum_liab", "负债合计"),
    ("h", "所有者权益："), ("capital", "实收资本"), ("surplus_cap", "资本公积"), ("surplus", "盈余公积"),
    ("retained", "未分配利润"), ("unclosed", "其中：未结转损益"), ("other_eq", "其他所有者权益"),
    ("sum_eq", "所有者权益合计"),
    ("total", "负债和所有者权益总计"),
]

# Name patterns, the first that matches places the account; then the class's default line.
ASSET_RULES = [
    (r"跌价准备|减值准备", None),  # placed beside the assets they reduce, below
    (r"现金|银行存款|其他货币资金|零余额", "cash"),
    (r"短期投资|交易性金融资产|有价证券", "short"),
    (r"应收票据", "notes_r"),
    (r"应收账款|坏账准备|^应收款$|暂付款|内部往来", "recv"),
    (r"预付", "prepaid"),
    (r"应收股利", "div_r"),
    (r"应收利息", "int_r"),
    (r"其他应收款|应收补贴款|备用金", "other_r"),
    (r"固定资产清理", "clearing"),
    (r"固定资产|累计折旧", "fixed"),
    (r"在建工程", "building"),
    (r"工程物资", "material"),
    (r"材料|商品|库存|存货|在途|包装物|低值易耗品|委托加工|受托|产成品|自制半成品|发出|进销差价|"
     r"周转|燃料|轮胎|物资采购|采购|代理业务资产|物料|加工商品", "stock"),
    (r"牲畜|林木|生物资产", "bio"),
    (r"持有至到期|长期债权投资|长期应收款|未实现融资收益|对外投资", "lt_debt"),
    (r"长期股权投资|长期投资|投资性房地产", "lt_equity"),
    (r"无形资产|累计摊销|商誉", "intangible"),
    (r"长期待摊费用|递延资产|开办费", "lt_prepaid"),
    (r"待摊费用", "deferred"),
    (r"待处理", "other_cur"),
]
IMPAIRMENT = [
    (r"存货|跌价", "stock"), (r"持有至到期", "lt_debt"), (r"长期股权投资", "lt_equity"),
    (r"固定资产", "fixed"), (r"在建工程", "building"), (r"无形资产", "intangible"), (r"短期投资", "short"),
]
LIABILITY_RULES = [
    (r"短期借款|借入款项", "loan"),
    (r"应付票据", "notes_p"),
    (r"预收", "advance"),
    (r"应付职工薪酬|应付工资|应付福利费", "wage"),
    (r"应交|应缴|其他应交款", "tax"),
    (r"应付利息", "int_p"),
    (r"应付利润|应付股利", "profit_p"),
    (r"其他应付款|暂存款|^应付款$", "other_p"),
    (r"应付账款", "pay"),
    (r"预提费用", "accrued"),
    (r"长期借款", "lt_loan"),
    (r"应付债券", "bond"),
    (r"长期应付款|专项应付款|未确认融资费用", "lt_pay"),
    (r"递延收益|一事一议", "deferred_inc"),
    (r"预计负债|递延所得税负债", "other_ncl"),
]
EQUITY_RULES = [
    (r"实收资本|股本|^资本$|固定基金|事业基金", "capital"),
    (r"资本公积", "surplus_cap"),
    (r"盈余公积|公积公益金|专用基金", "surplus"),
    (r"本年利润|利润分配|结余|本年收益|收益分配", "retained"),
]

# The income statement of an enterprise: (key, caption); income lines take credit less debit.
IS_LINES = [
    ("revenue", "一、营业收入", +1), ("cost", "减：营业成本", -1), ("taxes", "税金及附加", -1),
    ("selling", "销售费用", -1), ("admin", "管理费用", -1), ("finance", "财务费用", -1),
    ("impair", "资产减值损失", -1), ("fair", "加：公允价值变动收益", +1), ("invest", "投资收益", +1),
    ("op", "二、营业利润", 0), ("non_inc", "加：营业外收入", +1), ("non_exp", "减：营业外支出", -1),
    ("gross", "三、利润总额", 0), ("income_tax", "减：所得税费用", -1), ("net", "四、净利润", 0),
]
INCOME_RULES = [
    (r"公允价值", "fair"), (r"投资收益", "invest"), (r"营业外收入|补贴收入", "non_inc"),
    (r"主营业务收入|其他业务收入|营业收入|销售收入|经营收入|结算收入|运输收入|业务收入", "revenue"),
]
EXPENSE_RULES = [
    (r"所得税", "income_tax"), (r"营业外支出", "non_exp"), (r"减值损失", "impair"),
    (r"税金", "taxes"), (r"销售费用|营业费用|经营费用", "selling"), (r"管理费用", "admin"),
    (r"财务费用|汇兑损失", "finance"),
    (r"成本|支出|销售商品", "cost"),
]

CASH_FLOW_ITEMS = [
    ("01", "经营活动产生的现金流量", "+", [
        ("0101", "销售商品、提供劳务收到的现金", "+"), ("0106", "收到的税费返还", "+"),
        ("0102", "收到其他与经营活动有关的现金", "+"), ("0103", "购买商品、接受劳务支付的现金", "-"),
        ("0104", "支付给职工以及为职工支付的现金", "-"), ("0105", "支付的各项税费", "-"),
        ("0107", "支付其他与经营活动有关的现金", "-")]),
    ("02", "投资活动产生的现金流量", "+", [
        ("0201", "收回投资收到的现金", "+"), ("0203", "取得投资收益收到的现金", "+"),
        ("0204", "处置固定资产、无形资产和其他长期资产收回的现金净额", "+"),
        ("0205", "收到其他与投资活动有关的现金", "+"),
        ("0202", "购建固定资产、无形资产和其他长期资产支付的现金", "-"), ("0206", "投资支付的现金", "-"),
        ("0207", "支付其他与投资活动有关的现金", "-")]),
    ("03", "筹资活动产生的现金流量", "+", [
        ("0304", "吸收投资收到的现金", "+"), ("0301", "取得借款收到的现金", "+"),
        ("0305", "收到其他与筹资活动有关的现金", "+"), ("0302", "偿还债务支付的现金", "-"),
        ("0303", "分配股利、利润或偿付利息支付的现金", "-"), ("0306", "支付其他与筹资活动有关的现金", "-")]),
]
# The small enterprises' list keeps the demo's codes and names.
SMALL_CASH_FLOW_ITEMS = [
    ("01", "经营活动产生的现金流量", "+", [
        ("0101", "销售产成品、商品、提供劳务收到的现金", "+"), ("0102", "收到其他与经营活动有关的现金", "+"),
        ("0103", "购买原材料、商品、接受劳务支付的现金", "-"), ("0104", "支付的职工薪酬", "-"),
        ("0105", "支付的税费", "-"), ("0106", "支付其他与经营活动有关的现金", "-")]),
    ("02", "投资活动产生的现金流量", "+", [
        ("0201", "收回短期投资、长期债券投资和长期股权投资收到的现金", "+"),
        ("0203", "取得投资收益收到的现金", "+"),
        ("0204", "处置固定资产、无形资产和其他非流动资产收回的现金净额", "+"),
        ("0205", "短期投资、长期债券投资和长期股权投资支付的现金", "-"),
        ("0202", "购建固定资产、无形资产和其他非流动资产支付的现金", "-")]),
    ("03", "筹资活动产生的现金流量", "+", [
        ("0301", "取得借款收到的现金", "+"), ("0304", "吸收投资者投资收到的现金", "+"),
        ("0302", "偿还借款本金支付的现金", "-"), ("0303", "偿还借款利息支付的现金", "-"),
        ("0305", "分配利润支付的现金", "-")]),
]


def read_chart(path):
    accounts, section, first = [], None, None
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.strip()
        if line.startswith("levels="):
            first = int(line[7:].split(",")[0])
        elif line.startswith("["):
            section = line[1:-1]
        elif line and not line.startswith("#") and "|" in line:
            code, name, direction = line.split("|")[:3]
            if len(code) == first:
                accounts.append((section, code, name, direction))
    return accounts


def match(rules, name):
    for pattern, key in rules:
        if re.search(pattern, name):
            return key, True
    return None, False


def balance_side(section, name, direction):
    """(side, line key): side "L" assets, "R" liabilities and equity."""
    if section in ("资产", "成本"):
        if re.search(r"跌价准备|减值准备", name):
            key, _ = match(IMPAIRMENT, name)
            return "L", key or "other_nc"
        key, found = match(ASSET_RULES, name)
        if section == "成本":
            return "L", "other_nc" if "研发" in name else "stock"
        return "L", key if found else "other_nc"
    if section == "共同":
        return ("L", "other_cur") if direction == "借" else ("R", "other_cl")
    if section == "负债":
        key, found = match(LIABILITY_RULES, name)
        return "R", key if found else "other_cl"
    if section == "所有者权益":
        key, found = match(EQUITY_RULES, name)
        return "R", key if found else "other_eq"
    return "R", "unclosed"  # income and expense not yet carried forward


def term(function, code, plus, minus):
    return f"+{function}({code},{plus})-{function}({code},{minus})"


def formula(terms):
    text = "".join(terms)
    text = text[1:] if text.startswith("+") else text
    return "=" + text if text else ""


def stored_length(text):
    """The length of a formula once its account codes are replaced by the accounts' ids of ten
    characters, as the first calculation stores it."""
    return len(text) + sum(10 - len(code) for code in re.findall(r"(?:ZCFZ|SY)\((\d+),", text))


def check_length(text, where):
    if stored_length(text) > 500:
        raise SystemExit(f"{where}: a formula of {stored_length(text)} characters does not fit a cell")
    return text


def balance_sheet(accounts, public):
    """The rows of the assets on the left and of the liabilities and equity on the right."""
    placed = {}
    for section, code, name, direction in accounts:
        side, key = balance_side(section, name, direction)
        placed.setdefault((side, key), []).append((code, name, direction))
    groups = {
        "sum_cur": ["cash", "short", "notes_r", "recv", "prepaid", "div_r", "int_r", "other_r", "stock", "deferred", "other_cur"],
        "sum_nc": ["lt_debt", "lt_equity", "fixed", "building", "material", "clearing", "bio", "intangible", "lt_prepaid", "other_nc"],
        "sum_cl": ["loan", "notes_p", "pay", "advance", "wage", "tax", "int_p", "profit_p", "other_p", "accrued", "other_cl"],
        "sum_ncl": ["lt_loan", "bond", "lt_pay", "deferred_inc", "other_ncl"],
        "sum_liab": ["sum_cl", "sum_ncl"],
        "sum_eq": ["capital", "surplus_cap", "surplus", "retained", "other_eq"],
    }

    def amounts(key, side, members):
        """The year-start and end formulas of the accounts of a line."""
        start, end = [], []
        for code, _, direction in members:
            if key == "unclosed":
                # Income and expense are left out of the balance sheet's check: the balance on
                # their own side is enough.
                word, sign = ("贷", "+") if direction == "贷" else ("借", "-")
                start.append(f"{sign}ZCFZ({code},期初{word}方)")
                end.append(f"{sign}ZCFZ({code},期末{word}方)")
                continue
            own, other = ("借", "贷") if side == "L" else ("贷", "借")
            start.append(term("ZCFZ", code, f"期初{own}方", f"期初{other}方"))
            end.append(term("ZCFZ", code, f"期末{own}方", f"期末{other}方"))
        return start, end

    def lines_of(layout, side, cols):
        """Rows [caption, key, start, end] of one half; a line too long for a cell is shown as the
        sum of rows "其中：…" that take its accounts in turn."""
        rows, row_of = [], {}
        for key, caption in layout:
            if public:
                caption = caption.replace("所有者权益", "净资产").replace("未分配利润", "结余")
            if key == "h":
                rows.append([caption, "", "", ""])
                continue
            if key in groups or key == "total":
                parts = groups.get(key) or (["sum_cur", "sum_nc"] if side == "L" else ["sum_liab", "sum_eq"])
                refs = [row_of[p] for p in parts if p in row_of]
                if not refs:
                    continue
                rows.append([caption, key] + ["=" + "+".join(f"{c}{r}" for r in refs) for c in cols])
                row_of[key] = len(rows)
                continue
            members = placed.get((side, key), [])
            if not members and key != "retained":
                continue
            start, end = amounts(key, side, members)
            if key == "retained" and placed.get(("R", "unclosed")):
                # The unclosed income and expense shown on the next row belong to it.
                start.append(f"+{cols[0]}{len(rows) + 2}")
                end.append(f"+{cols[1]}{len(rows) + 2}")
            if stored_length(formula(end)) <= 500 and stored_length(formula(start)) <= 500:
                rows.append([caption, key, formula(start), formula(end)])
                row_of[key] = len(rows)
                continue
            chunk = max(1, 480 // max(stored_length(t) for t in end))
            pieces = [members[i:i + chunk] for i in range(0, len(members), chunk)]
            first = len(rows) + 2
            rows.append([caption, key] + ["=" + "+".join(f"{c}{first + i}" for i in range(len(pieces))) for c in cols])
            row_of[key] = len(rows)
            for piece in pieces:
                s, e = amounts(key, side, piece)
                rows.append(["其中：" + piece[0][1] + "等", "part", formula(s), formula(e)])
        return rows, row_of

    left, _ = lines_of(BS_LEFT, "L", ("C", "D"))
    right, _ = lines_of(BS_RIGHT, "R", ("G", "H"))
    rows = []
    for i in range(max(len(left), len(right))):
        cells = []
        for half in (left, right):
            if i >= len(half):
                cells += ["", "", "", ""]
                continue
            caption, key, start, end = half[i]
            number = str(i + 1) if key else ""
            cells += [caption, number, check_length(start, caption), check_length(end, caption)]
        rows.append(cells)
    return rows


def income_statement(accounts, public):
    income = [(c, n) for s, c, n, d in accounts if s == "收入"]
    expense = [(c, n) for s, c, n, d in accounts if s == "费用"]
    rows = []

    def line(caption, members, sign):
        """An income line shows credit less debit, an expense line debit less credit."""
        own, other = ("贷", "借") if sign > 0 else ("借", "贷")
        month = [term("SY", c, f"本期{own}方累计", f"本期{other}方累计") for c in members]
        year = [term("SY", c, f"本年{own}方累计", f"本年{other}方累计") for c in members]
        rows.append([caption, str(len(rows) + 1), check_length(formula(month), caption), check_length(formula(year), caption)])
        return len(rows)

    if public:
        income_rows = [line(name, [code], +1) for code, name in income]
        total_in = len(rows) + 1
        rows.append(["收入合计", str(total_in), "=" + "+".join(f"C{r}" for r in income_rows), "=" + "+".join(f"D{r}" for r in income_rows)])
        expense_rows = [line(name, [code], -1) for code, name in expense]
        total_out = len(rows) + 1
        rows.append(["支出合计", str(total_out), "=" + "+".join(f"C{r}" for r in expense_rows), "=" + "+".join(f"D{r}" for r in expense_rows)])
        rows.append(["结余", str(len(rows) + 1), f"=C{total_in}-C{total_out}", f"=D{total_in}-D{total_out}"])
        return rows

    placed = {}
    for code, name in income:
        key, found = match(INCOME_RULES, name)
        placed.setdefault(key if found else "non_inc", []).append(code)
    for code, name in expense:
        key, found = match(EXPENSE_RULES, name)
        placed.setdefault(key if found else "non_exp", []).append(code)
    row_of, signs = {}, {}
    for key, caption, sign in IS_LINES:
        if sign == 0:
            parts = {"op": ["revenue", "cost", "taxes", "selling", "admin", "finance", "impair", "fair", "invest"],
                     "gross": ["op", "non_inc", "non_exp"], "net": ["gross", "income_tax"]}[key]
            cells = []
            for col in ("C", "D"):
                text = ""
                for p in parts:
                    if p in row_of:
                        text += ("+" if signs[p] >= 0 else "-") + f"{col}{row_of[p]}"
                cells.append(formula([text]))
            rows.append([caption, str(len(rows) + 1)] + cells)
            row_of[key], signs[key] = len(rows), +1
            continue
        members = placed.get(key, [])
        if not members and key not in ("revenue", "cost"):
            continue
        row_of[key] = line(caption, members, +1 if sign > 0 else -1)
        signs[key] = sign
    return rows


def cash_flow_statement(items, five_columns):
    rows, nets = [], []
    for code, name, _, children in items:
        rows.append([name + "：", "", ""] + ([""] if five_columns else []))
        inflow, outflow = [], []
        for child, child_name, direction in children:
            sign = +1 if direction == "+" else -1
            text = term("XJLL", child, "流入", "流出") if sign > 0 else term("XJLL", child, "流出", "流入")
            rows.append([child_name, str(len(rows) + 1), formula([text])] + ([""] if five_columns else []))
            (inflow if sign > 0 else outflow).append(len(rows))
        rows.append([name.replace("产生的现金流量", "现金流入小计"), str(len(rows) + 1), "=" + "+".join(f"C{r}" for r in inflow)] + ([""] if five_columns else []))
        in_row = len(rows)
        rows.append([name.replace("产生的现金流量", "现金流出小计"), str(len(rows) + 1), "=" + "+".join(f"C{r}" for r in outflow)] + ([""] if five_columns else []))
        out_row = len(rows)
        rows.append([name + "净额", str(len(rows) + 1), f"=C{in_row}-C{out_row}"] + ([""] if five_columns else []))
        nets.append(len(rows))
    rows.append(["现金及现金等价物净增加额", str(len(rows) + 1), "=" + "+".join(f"C{r}" for r in nets)] + ([""] if five_columns else []))
    return rows


def profit_distribution(accounts, public):
    retained = [c for s, c, n, d in accounts if s == "所有者权益" and re.search(r"利润分配|收益分配|结余", n)]
    current = [c for s, c, n, d in accounts if s == "所有者权益" and re.search(r"本年利润|本年收益", n)]
    surplus = [c for s, c, n, d in accounts if s == "所有者权益" and re.search(r"盈余公积|公积公益金|专用基金", n)]
    dividends = [c for s, c, n, d in accounts if s == "负债" and re.search(r"应付利润|应付股利", n)]
    pnl = [(c, d) for s, c, n, d in accounts if s in ("收入", "费用")]
    profit = "净利润" if not public else "本年结余"
    # The year's profit: the change of the profit account since the year began and what income
    # and expense still hold (they begin the year empty).
    terms = []
    for code in current:
        terms += [f"+ZCFZ({code},期末贷方)-ZCFZ({code},期末借方)", f"-ZCFZ({code},期初贷方)+ZCFZ({code},期初借方)"]
    for code, direction in pnl:
        word = "贷" if direction == "贷" else "借"
        sign = "+" if direction == "贷" else "-"
        terms.append(f"{sign}ZCFZ({code},期末{word}方)")
    net = check_length(formula(terms), "净利润")
    opening = formula([f"+ZCFZ({c},期初贷方)-ZCFZ({c},期初借方)" for c in retained])
    appropriated = formula([f"+SY({c},本年贷方累计)-SY({c},本年借方累计)" for c in surplus])
    paid = formula([f"+SY({c},本年贷方累计)-SY({c},本年借方累计)" for c in dividends])
    rows = [
        ["一、" + profit, "1", net, ""],
        ["加：年初未分配利润" if not public else "加：年初结余", "2", opening, ""],
        ["其他转入", "3", "", ""],
        ["二、可供分配的利润" if not public else "二、可供分配的结余", "4", "=C1+C2+C3", "=D1+D2+D3"],
        ["减：提取盈余公积" if not public else "减：提取专用基金", "5", appropriated, ""],
        ["应付利润", "6", paid, ""],
        ["三、未分配利润" if not public else "三、未分配结余", "7", "=C4-C5-C6", "=D4-D5-D6"],
    ]
    return rows


SUM_OF_CELLS = re.compile(r"^=[A-Z]\d+([+-][A-Z]\d+)*$")


def rounding_pairs(bs):
    """Every total of the balance sheet's amounts equals its parts after rounding; the totals of
    totals come first, so a subtotal moved to restore its total then passes the cent on to its
    own parts."""
    pairs = []
    for r in range(len(bs), 0, -1):
        for col, letter in ((2, "C"), (3, "D"), (6, "G"), (7, "H")):
            text = bs[r - 1][col]
            if SUM_OF_CELLS.match(text):
                pairs.append(f"{letter}{r}|{text[1:]}")
    return pairs


def row_of_caption(rows, col, pattern):
    return next(i + 1 for i, cells in enumerate(rows) if re.fullmatch(pattern, cells[col]))


def check_equations(bs, income):
    """The balance sheet's two sides, the income statement's subtotals, and between the
    statements: the year's net profit, and the retained earnings at the month's end."""
    lines = []
    assets = row_of_caption(bs, 0, "资产总计")
    claims = row_of_caption(bs, 4, "负债和(所有者权益|净资产)总计")
    lines += [f"-1|0|C{assets}|0|G{claims}", f"-1|0|D{assets}|0|H{claims}"]
    for r, cells in enumerate(income, 1):
        for col, letter in ((2, "C"), (3, "D")):
            if SUM_OF_CELLS.match(cells[col]):
                lines.append(f"-2|0|{letter}{r}|0|{cells[col][1:]}")
    retained = row_of_caption(bs, 4, "未分配利润|结余")
    lines += [f"0|1|D{len(income)}|2|C1", f"0|0|H{retained}|2|C7"]
    return lines


def write(chart_path):
    chart = chart_path.stem
    accounts = read_chart(chart_path)
    public = chart in PUBLIC
    vocation = int(re.search(r"accountvocation=(\d+)", chart_path.read_text(encoding="utf-8")).group(1))
    items = SMALL_CASH_FLOW_ITEMS if chart in SMALL else CASH_FLOW_ITEMS
    bs = balance_sheet(accounts, public)
    income = income_statement(accounts, public)
    lines = [HEADER.format(chart=chart)]
    lines.append("[-1] 资产负债表")
    lines += ["|".join(r) for r in bs]
    lines.append("[-2] " + ("收入支出表" if public else "利润表"))
    lines += ["|".join(r) for r in income]
    lines.append("[-3] 现金流量表")
    lines += ["|".join(r) for r in cash_flow_statement(items, vocation == 9)]
    lines.append("[-4] 利润分配表")
    lines += ["|".join(r) for r in profit_distribution(accounts, public)]
    lines.append("[rounding]")
    lines += rounding_pairs(bs)
    lines.append("[equations]")
    lines += check_equations(bs, income)
    lines.append("[cashflow]")
    for code, name, direction, children in items:
        lines.append(f"{code}|{name}|{direction}")
        lines += [f"{c}|{n}|{d}" for c, n, d in children]
    (OUT / f"{chart}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


for path in sorted(CHARTS.glob("*.txt")):
    write(path)
