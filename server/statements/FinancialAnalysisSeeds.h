#pragma once
// The ten financial analyses every account set has (AAAAAGT and AAAAAGU: -1 to -10 with their
// items and formulas) and the basic items their formulas name as "D" and a number (table
// AnalysisBasicItem). A basic item is one line of a system statement, found in each saved
// statement by its caption (so it holds for every chart's layout and after rows were moved), and
// one of its value columns with the kind of figure that column holds:
//   本月数  a month's amount: a period's figure is the sum of its months;
//   上月数  the month before's amount: a period's is the month before its first;
//   期初    an opening balance: a period's is its first month's;
//   期末    a closing balance: a period's is its last month's.

#include <string>

// The SQL that writes the basic items into their empty table and the analyses, replacing the
// analyses -1 to -10 a set may hold.
std::string FinancialAnalysesSeedSql();
