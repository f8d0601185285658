/*
 * Gives each test a fresh grid and the means to drive it as a user would. SetUp shows the grid and
 * waits until its window is active, since Press and Type send keys to the focus widget and there
 * is none without an active window. Fill and FillMany write lines through the grid's setters and
 * then recompute the totals, while Render turns a widget into an image for the two pixel counters.
 */
#pragma once
// A shown, active voucher grid with the window form's settings, and helpers to fill its lines,
// press keys in whatever has the focus and look at its pixels.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "support/ModalResponder.h"
#include "vouchers/VoucherGrids.h"

class VoucherGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TVLAccountGrid>();
        grid->SetNewFormat(true);
        grid->SetNeedQty(true);
        grid->SetNeedTicket(true);
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }

    // One line per entry: code, name, debit, credit.
    struct TLine {
        const char* code;
        const char* name;
        double debit, credit;
    };
    void Fill(std::initializer_list<TLine> lines)
    {
        grid->SetRowCount(int(lines.size()));
        int r = 1;
        for (const TLine& l : lines) {
            // Lines count from 1, and the texts are UTF-8.
            grid->SetSubjectCode(r, QString::fromUtf8(l.code));
            grid->SetSubjectName(r, QString::fromUtf8(l.name));
            grid->SetAbstract(r, QStringLiteral("第%1行").arg(r));
            // Both sides are cleared first, so refilling a line that held a debit with a credit
            // leaves no moment with amounts on both.
            grid->SetDebit(r, 0);
            grid->SetLend(r, 0);
            grid->SetDebit(r, l.debit);
            grid->SetLend(r, l.credit);
            ++r;
        }
        grid->RecalcTotals();
    }
    // A voucher of n complete lines, debits only.
    void FillMany(int n)
    {
        grid->SetRowCount(n);
        for (int r = 1; r <= n; ++r) {
            grid->SetSubjectCode(r, QStringLiteral("1001"));
            grid->SetSubjectName(r, QStringLiteral("库存现金"));
            grid->SetDebit(r, r);
        }
        grid->RecalcTotals();
    }

    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        // A failed assertion leaves this helper only; the test itself runs on.
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    static void Type(const char* text)
    {
        // Looked up once, so the whole text goes to this widget even if a character moves the
        // focus.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, QString::fromLatin1(text));
    }
    void ClickCell(QWidget* cell) { QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5)); }
    // The current cell as (line, column).
    std::pair<int, int> Current() const { return {grid->CurrentRow(), grid->CurrentCol()}; }

    static QImage Render(QWidget& w)
    {
        QImage img(w.size(), QImage::Format_RGB32);
        // A new image holds undefined pixels; magenta makes unpainted areas recognisable.
        img.fill(Qt::magenta);
        w.render(&img);
        return img;
    }
    static int CountColor(const QImage& img, const QRect& r, const QColor& c)
    {
        int n = 0;
        // QRect's bottom and right are inside the rectangle, hence <=. The rectangle must lie
        // within the image.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) == c)
                    ++n;
        return n;
    }
    // Pixels darker than mid grey: drawn text.
    static int CountDark(const QImage& img, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    ++n;
        return n;
    }

    std::unique_ptr<TVLAccountGrid> grid;
};
