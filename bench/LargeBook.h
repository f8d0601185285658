#pragma once
// The large account set of the benchmarks: the shared voucher data set (308 accounts, 100,000
// vouchers, about 1,000,000 lines; 1,000 vouchers in its small form) generated into a cache
// folder at bench time, on a chart made from its account list with auxiliary items on the
// accounts of customers, suppliers, staff and departments, and loaded as a user's import would
// load it: every voucher saved through the server's import call, then audited and posted in
// batches by the ledger engine.
//
// The generator is ../shared/bench-data/gen_vouchers.py beside the source tree, or the one
// QUILL_BENCH_DATA names; the cache is QUILL_BENCH_CACHE or bench-cache in the build folder.

#include <QIODevice>
#include <QString>

#include <functional>

enum class TLargeBookSize { Small, Full };

struct TLargeBookFiles {
    QString Chart;  // chart.csv: code,parent_code,name,direction
    QString Lines;  // lines.csv: voucher_no,date,line_no,account_code,summary,debit,credit
};

// The data set's files, generated on first use; throws std::runtime_error when the generator
// cannot be run.
TLargeBookFiles LargeBookFiles(TLargeBookSize size);

struct TLargeBook {
    QString DataDir;  // a server data folder: the master list and the account set
    QString DbName;
    QString FilePath; // the account set's file
    int Vouchers = 0;
    int Lines = 0;
};

// Creates the account set in a new data folder and loads every voucher of the files through the
// import call of a server on it.
TLargeBook LoadLargeBook(const TLargeBookFiles& files, const QString& dataDir);

// A loaded set kept in the cache for the book benchmarks, loaded on first use.
TLargeBook CachedLargeBook(TLargeBookSize size);

// A copy of a loaded set in another data folder, for a bench that changes its book.
TLargeBook CopyOfLargeBook(const TLargeBook& book, const QString& dataDir);

// A copy of the book in the cache folder `name` beside it, made once by `make`; the file `mark`
// in it says the copy is complete. A copy kept by an older build gets this build's schema.
TLargeBook CachedCopyOfLargeBook(const TLargeBook& base, const QString& name, const QString& mark,
                                 const std::function<void(const TLargeBook&)>& make);

// The large book's chart with only the vouchers of the lines file that `writeLines` writes (the
// format of TLargeBookFiles::Lines, header included), loaded as the large book is into the cache
// folder `name` beside it, once.
TLargeBook CachedBookOnTheLargeChart(const QString& name,
                                     const std::function<void(const QString& chartCsv, QIODevice& lines)>& writeLines);

// A folder in the cache in which a set may be loaded and then kept by KeepLargeBook.
QString LargeBookLoadFolder(TLargeBookSize size);
// Makes a set loaded in such a folder the cached one, unless one is cached already; true when
// the folder was taken (the caller then leaves it in place).
bool KeepLargeBook(TLargeBookSize size, const TLargeBook& book);
