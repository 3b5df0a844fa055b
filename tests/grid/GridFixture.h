#pragma once
// A grid on an in-memory table of people with a city, an amount, a quantity, a due date and a
// paid flag, shown offscreen. Numbers are formatted with the en_US separators unless a test
// picks another locale.
#include "platform/data/MemTable.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Navigator.h"
#include "platform/vcl/Vcl.h"

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace gridtest {

struct Person {
    const char* name;
    const char* city;
    QVariant amount;  // double or null
    QVariant qty;     // int or null
    QVariant due;     // QDate or null
    QVariant paid;    // bool or null
};

inline QVariant none() { return {}; }

// Eight people in three cities; Iasi's amounts are all NULL.
inline std::vector<Person> people() {
    return {
        {"Ana", "Cluj", 1200.5, 3, QDate(2025, 3, 14), true},
        {"Bogdan", "Iasi", none(), 1, QDate(2025, 1, 2), false},
        {"Carmen", "Brasov", 10.25, none(), none(), none()},
        {"Dan", "Cluj", 99.75, 2, QDate(2024, 12, 31), false},
        {"Elena", "Iasi", none(), 4, none(), true},
        {"Florin", "Brasov", 2000.0, 5, QDate(2025, 2, 28), true},
        {"Gabi", "Cluj", none(), 6, QDate(2025, 6, 1), false},
        {"Horia", "Cluj", 5.0, none(), none(), none()},
    };
}

inline void fill(TFDMemTable& table, const std::vector<Person>& rows) {
    table.Close();
    if (table.FieldCount() == 0) {
        table.AddField(QStringLiteral("name"), ftWideString, 50);
        table.AddField(QStringLiteral("city"), ftWideString, 50);
        table.AddField(QStringLiteral("amount"), ftFloat).DisplayFormat = QStringLiteral("#,##0.00");
        table.AddField(QStringLiteral("qty"), ftInteger);
        table.AddField(QStringLiteral("due"), ftDate);
        table.AddField(QStringLiteral("paid"), ftBoolean);
    }
    table.CreateDataSet();
    for (const Person& p : rows) {
        table.Append();
        table.FieldByName(QStringLiteral("name")).SetAsString(QString::fromUtf8(p.name));
        table.FieldByName(QStringLiteral("city")).SetAsString(QString::fromUtf8(p.city));
        table.FieldByName(QStringLiteral("amount")).SetAsVariant(p.amount);
        table.FieldByName(QStringLiteral("qty")).SetAsVariant(p.qty);
        table.FieldByName(QStringLiteral("due")).SetAsVariant(p.due);
        table.FieldByName(QStringLiteral("paid")).SetAsVariant(p.paid);
        table.Post();
    }
    table.First();
}

class GridTest : public testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        hooks_->errorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
        fill(table, people());
        grid = std::make_unique<TcxGrid>();
        view = grid->CreateView();
        grid->AddLevel()->SetGridView(view);
        for (const char* f : {"name", "city", "amount", "qty", "due", "paid"}) {
            TcxGridDBColumn* c = view->CreateColumn();
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(90);
        }
        view->DataController()->SetDataSource(&source);
        grid->resize(700, 400);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TcxGridDBColumn* col(const char* field) const { return view->GetColumnByFieldName(QString::fromLatin1(field)); }

    // Footer and always-visible group footers summing amount (and qty in the footer), grouped by
    // the hidden city column: the arrangement the grouping and export tests share.
    void groupByCityWithSums() {
        view->OptionsView()->SetFooter(true);
        view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
        auto* summary = view->DataController()->Summary();
        summary->FooterSummaryItems()->Add(col("amount"), skSum, "#,##0.00");
        summary->FooterSummaryItems()->Add(col("qty"), skSum, "#,##0");
        summary->DefaultGroupSummaryItems()->Add(col("amount"), skSum, "#,##0.00");
        col("city")->SetCaption("City");
        col("city")->SetVisible(false);
        col("city")->SetGroupIndex(0);
    }
    corvanta::grid::GridTable* tableWidget() const { return view->site()->table(); }
    QLineEdit* filterEditor(const char* field) const { return tableWidget()->filterHeader()->editor(col(field)); }

    // What each row shows: names for data rows, "[text]" for group rows, "=sum" for footers
    // (the amount column's group sum).
    std::vector<QString> shown() const {
        std::vector<QString> out;
        auto* dc = view->DataController();
        for (int r = 0; r < dc->RowCount(); ++r) {
            const TcxGridRowInfo info = dc->GetRowInfo(r);
            switch (info.Kind) {
            case rkData: out.push_back(dc->DisplayTexts(info.RecordIndex, col("name"))); break;
            case rkGroup: out.push_back(QLatin1Char('[') + info.Text + QLatin1Char(']')); break;
            case rkGroupFooter:
                out.push_back(QLatin1Char('=') + dc->Summary()->GroupFooterText(info.GroupIndex, col("amount")));
                break;
            }
        }
        return out;
    }

    // Clicks a row of the table with the given keyboard modifiers.
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto* t = tableWidget();
        const QRect r = t->visualRect(t->model()->index(row, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, modifiers, r.center());
    }

    corvanta::ScopedUiHooks hooks_;
    std::vector<QString> errors;  // error boxes a guarded handler would have shown
    TFDMemTable table;
    TDataSource source{&table};
    std::unique_ptr<TcxGrid> grid;
    TcxGridDBTableView* view = nullptr;
};

inline std::vector<QString> names(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* s : list) out.push_back(QString::fromUtf8(s));
    return out;
}

}  // namespace gridtest
