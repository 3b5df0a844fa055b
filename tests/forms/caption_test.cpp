// Every caption of every form fits its control in the program's font at the forms' design size:
// labels, buttons, check boxes and group boxes show their whole text, every control lies inside
// the one that holds it, and memos whose text can run past them scroll.
#include "tests/forms/ProgramForms.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTable.h"
#include "platform/vcl/ProgramFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

using formstest::ProgramFormsTest;

namespace {

// Free pixels a caption keeps at each side inside a button's face, clear of its frame.
constexpr int kButtonTextRoom = 1;

QString describe(const QWidget* w, const QString& text) {
    return QStringLiteral("%1 %2 \"%3\"").arg(w->window()->windowTitle(), QString::fromLatin1(w->metaObject()->className()), text);
}

// By how many pixels (width or height, whichever is worse) a control's caption runs past the room
// the control gives it; 0 or less when it fits. Controls without a caption give 0.
int overflow(const QWidget* w, QString* text) {
    const QFontMetrics metrics(w->font());
    auto worse = [](const QSize& needed, const QRect& room) {
        return std::max(needed.width() - room.width(), needed.height() - room.height());
    };
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        *text = label->text();
        if (text->isEmpty()) return 0;
        return worse(metrics.size(0, *text), label->contentsRect());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        *text = button->text();
        if (text->isEmpty()) return 0;
        // A check box's text has the room beside its box; a button's caption its face.
        const bool check = qobject_cast<const QCheckBox*>(w);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = *text;
        const QRect room = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, w);
        const QSize margins(check ? 0 : 2 * kButtonTextRoom, 0);
        return worse(metrics.size(Qt::TextShowMnemonic, *text) + margins, room);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        *text = group->title();
        if (text->isEmpty()) return 0;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = *text;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        return std::max(metrics.horizontalAdvance(*text) - label.width(), label.right() - w->rect().right());
    }
    return 0;
}

// The widgets of a form of one kind (the controls are not Q_OBJECTs: findChildren<T> cannot
// tell them apart).
template <class T>
std::vector<T*> partsOf(const TForm* form) {
    std::vector<T*> out;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* part = dynamic_cast<T*>(w); part && !w->isWindow()) out.push_back(part);
    return out;
}

// The form's own controls (not the parts that a grid lays out for itself).
std::vector<QWidget*> controlsOf(const TForm* form) {
    std::vector<QWidget*> out;
    for (corvanta::ControlState* c : partsOf<corvanta::ControlState>(form)) out.push_back(c->widget());
    return out;
}

TEST_F(ProgramFormsTest, TheProgramsFaceIsTheDesktopFaceOrItsStandIn) {
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pointSize(), corvanta::programFontPoints);
    const QString resolved = QFontInfo(font).family();
    EXPECT_TRUE(resolved == corvanta::programFontFamily || resolved == corvanta::standInFamilies().front())
        << resolved.toStdString();
    for (const TForm* form : windows()) EXPECT_EQ(QFontInfo(form->font()).family(), resolved) << form->Caption().toStdString();
}

TEST_F(ProgramFormsTest, EveryCaptionFitsItsControlAtTheDesignSize) {
    int checked = 0;
    for (const TForm* form : windows()) {
        for (const QWidget* w : controlsOf(form)) {
            QString text;
            const int pixels = overflow(w, &text);
            if (!text.isEmpty()) ++checked;
            EXPECT_LE(pixels, 0) << describe(w, text).toStdString() << " needs " << pixels << " px more";
        }
    }
    EXPECT_GE(checked, 40);  // the walk reached the forms' captions
}

TEST_F(ProgramFormsTest, EveryControlLiesInsideTheOneThatHoldsIt) {
    for (const TForm* form : windows()) {
        for (const QWidget* w : controlsOf(form)) {
            if (!w->isVisibleTo(form) || w->width() == 0 || w->height() == 0) continue;
            const QWidget* holder = w->parentWidget();
            EXPECT_TRUE(holder->rect().contains(w->geometry()))
                << describe(w, qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text() : QString()).toStdString()
                << " at " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height() << " in "
                << holder->width() << "x" << holder->height();
        }
    }
}

TEST_F(ProgramFormsTest, EveryGridColumnShowsItsWholeCaption) {
    int columns = 0;
    for (const TForm* form : windows())
        for (const TcxGrid* grid : partsOf<TcxGrid>(form)) {
            TcxGridDBTableView* view = grid->ActiveView();
            const QHeaderView* header = view->site()->table()->horizontalHeader();
            const QFontMetrics metrics(view->look(corvanta::grid::ViewPart::Header).font);
            for (int c = 0; c < view->VisibleColumnCount(); ++c, ++columns) {
                const QString caption = view->VisibleColumns(c)->Caption();
                EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(caption) + corvanta::grid::headerCaptionPadding)
                    << form->Caption().toStdString() << " " << caption.toStdString();
            }
        }
    EXPECT_GE(columns, 100);
}

TEST_F(ProgramFormsTest, MemosScrollWhenTheirTextRunsPastThem) {
    int memos = 0;
    for (const TForm* form : windows())
        for (const TMemo* memo : partsOf<TMemo>(form)) {
            ++memos;
            EXPECT_TRUE(memo->ScrollBars() == ssVertical || memo->ScrollBars() == ssBoth) << form->Caption().toStdString();
        }
    EXPECT_EQ(memos, 6);
}

}  // namespace
