#include "platform/grid/DateEdit.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString shortFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }

// The short format with single letters for a two-digit day and month (they read one or two
// digits). Longer runs stay: "MMM" and "dddd" are names, not numbers.
QString lenient(const QString& format) {
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i + 1;
        while (end < format.size() && format[end] == format[i]) ++end;
        const bool twoDigits = end - i == 2 && (format[i] == QLatin1Char('d') || format[i] == QLatin1Char('M'));
        out += twoDigits ? format.mid(i, 1) : format.mid(i, end - i);
        i = end;
    }
    return out;
}

QString withYears(QString format, bool fourDigits) {
    const qsizetype at = format.indexOf(QStringLiteral("yy"));
    if (at < 0) return format;
    qsizetype end = at;
    while (end < format.size() && format[end] == QLatin1Char('y')) ++end;
    format.replace(at, end - at, fourDigits ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    return format;
}

}  // namespace

TcxDateEdit::TcxDateEdit(QWidget* parent) : Control<QWidget>(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setPlaceholderText(shortFormat().toLower());
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("\u25be"));
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::editingFinished, this, [this] { commitText(); });
    connect(button_, &QToolButton::clicked, this, [this] { DropDown(); });
    resize(100, edit_->sizeHint().height());
}

// The editor loses the focus while the base widget tears its children down, and reports
// "editing finished" to a date editor that no longer exists as one.
TcxDateEdit::~TcxDateEdit() { edit_->disconnect(this); }

std::optional<QDate> TcxDateEdit::parseDate(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QLocale locale;
    const QString base = shortFormat();
    for (const QString& format : {withYears(lenient(base), true), withYears(lenient(base), false),
                                  QStringLiteral("yyyy-M-d")}) {
        QDate d = locale.toDate(text, format);
        if (!d.isValid()) continue;
        // Two-digit years read as this century (Qt reads them as 19xx).
        if (format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy")) && d.year() < 2000)
            d = d.addYears(100);
        return d;
    }
    return std::nullopt;
}

TDateTime TcxDateEdit::Date() const {
    if (edit_->text().trimmed().isEmpty()) return NullDate;
    if (auto d = parseDate(edit_->text())) return corvanta::rtl::FromQDate(*d);
    return value_ ? corvanta::rtl::FromQDate(*value_) : NullDate;
}

void TcxDateEdit::SetDate(TDateTime value) {
    const QDate date = value.Val <= NullDate.Val ? QDate() : corvanta::rtl::ToQDate(DateOf(value));
    if (!date.isValid() || date.year() < 1) {
        value_.reset();
        edit_->clear();
        return;
    }
    value_ = date;
    edit_->setText(DateToStr(corvanta::rtl::FromQDate(date)));
}

QString TcxDateEdit::Text() const { return edit_->text(); }

void TcxDateEdit::commitText() {
    const QString typed = edit_->text().trimmed();
    if (typed.isEmpty()) {
        value_.reset();
        edit_->clear();
        return;
    }
    const std::optional<QDate> d = parseDate(typed);
    if (d) value_ = *d;
    // Normalised to the short format; text that is no date gives way to the last date, and
    // the user is told, so that no run goes on a date other than the one typed.
    if (value_)
        edit_->setText(DateToStr(corvanta::rtl::FromQDate(*value_)));
    else
        edit_->clear();
    if (!d) corvanta::callGuarded([&] { throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(typed)); });
}

QCalendarWidget* TcxDateEdit::calendar() {
    if (!calendar_) {
        popup_ = new QWidget(this, Qt::Popup);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setGridVisible(true);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) { pick(d); });
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) { pick(d); });
    }
    return calendar_;
}

void TcxDateEdit::DropDown() {
    QCalendarWidget* cal = calendar();
    cal->setSelectedDate(value_.value_or(QDate::currentDate()));
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    cal->setFocus();
}

void TcxDateEdit::CloseUp() {
    if (popup_) popup_->hide();
}

void TcxDateEdit::pick(const QDate& date) {
    value_ = date;
    edit_->setText(DateToStr(corvanta::rtl::FromQDate(date)));
    CloseUp();
    edit_->setFocus();
}
