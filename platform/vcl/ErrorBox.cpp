#include "platform/vcl/ErrorBox.h"

#include "platform/vcl/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace corvanta {
namespace {

// Lines measured to size the box; a longer text scrolls anyway, so the rest is not read.
constexpr int kMeasuredLines = 60;
// The text view lays out a paragraph whole: a longer line is shown as paragraphs of this size,
// so that even megabytes without a line break show at once (wrapping breaks them anyway).
constexpr qsizetype kParagraphLength = 10000;

QString shownText(const QString& text) {
    QString out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        if (end - start <= kParagraphLength && out.isNull()) {  // nothing cut so far
            start = end + 1;
            continue;
        }
        if (out.isNull()) out = text.left(start);
        for (qsizetype at = start; at < end;) {
            qsizetype length = std::min(kParagraphLength, end - at);
            if (at + length < end && text.at(at + length - 1).isHighSurrogate()) --length;
            if (at > start) out += QLatin1Char('\n');
            out += QStringView(text).mid(at, length);
            at += length;
        }
        if (end < text.size()) out += QLatin1Char('\n');
        start = end + 1;
    }
    return out.isNull() ? text : out;
}

QRect availableArea(const QWidget* parent) {
    QScreen* screen = parent ? screenOf(parent->window()) : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The size the text wants at most `maxWidth` wide, in pixels, measuring only its first lines.
QSize textExtent(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    int width = 0;
    qint64 lines = 0;
    qsizetype start = 0;
    for (int n = 0; n < kMeasuredLines && start <= text.size(); ++n) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        // A long line is measured by its length, never laid out whole.
        const qsizetype length = end - start;
        const qint64 advance = length > 4000 ? qint64(length) * metrics.averageCharWidth()
                                             : metrics.horizontalAdvance(text.mid(start, length));
        width = std::max(width, int(std::min<qint64>(advance, maxWidth)));
        lines += std::max<qint64>(1, (advance + maxWidth - 1) / maxWidth);
        start = end + 1;
    }
    if (start <= text.size()) lines += kMeasuredLines;  // more than was measured: take all the room
    const qint64 height = (lines + 1) * metrics.lineSpacing();  // a line to spare for rounding
    return {width, int(std::min<qint64>(height, 1 << 20))};
}

}  // namespace

QDialog* makeErrorBox(const QString& caption, const QString& text, QWidget* parent) {
    auto* box = new QDialog(parent);
    box->setWindowTitle(caption);
    box->setAttribute(Qt::WA_DeleteOnClose, false);

    auto* icon = new QLabel(box);
    const QStyle* style = box->style();
    const int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    icon->setPixmap(style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* message = new QPlainTextEdit(box);
    message->setObjectName(QStringLiteral("errorText"));
    message->setReadOnly(true);
    message->setFrameShape(QFrame::NoFrame);
    message->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    message->viewport()->setAutoFillBackground(false);
    message->setPlainText(shownText(text));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(message, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);

    // Text area: as wide as the text up to half the screen, as high as it up to two thirds;
    // the rest scrolls.
    const QRect area = availableArea(parent);
    const int maxWidth = std::max(240, area.width() / 2);
    const QSize wanted = textExtent(text, message->fontMetrics(), maxWidth);
    const int margin = 2 * int(message->document()->documentMargin()) + 2 * message->frameWidth() +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
    message->setFixedSize(std::clamp(wanted.width() + margin, 240, maxWidth + margin),
                          std::clamp(wanted.height() + margin, iconSize, area.height() * 2 / 3));
    box->adjustSize();
    // The user may resize it afterwards.
    message->setMinimumSize(0, 0);
    message->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    box->move(area.center() - box->rect().center());
    keepOnScreen(box);
    return box;
}

}  // namespace corvanta
