#include "platform/vcl/TLinkControlToField.h"

#include "platform/data/DB.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/TEdit.h"

#include <QScopedValueRollback>

TLinkControlToField::TLinkControlToField(TEdit* edit, TDataSet* dataSet, const QString& fieldName)
    : QObject(edit), edit_(edit), dataSet_(dataSet), fieldName_(fieldName) {
    subscription_ = dataSet_->Subscribe([this](const TDataSetEvent& event) {
        switch (event.kind) {
        case TDataSetEvent::Destroying:
            dataSet_ = nullptr;  // the subscription goes with it
            return;
        case TDataSetEvent::StateChanged:
            return;
        default:
            showCurrentValue();
        }
    });
    // textEdited comes from typing only, never from SetText: what the link shows is not written back.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        corvanta::callGuarded([&] { writeTyped(text); });
    });
    showCurrentValue();
}

void TLinkControlToField::showCurrentValue() {
    if (writing_) return;  // the change comes from this edit: leave its text and cursor alone
    QString value;
    if (dataSet_ && dataSet_->Active() && dataSet_->CurrentRow() >= 0)
        if (const TField* field = dataSet_->FindField(fieldName_)) value = field->AsString();
    if (edit_->Text() != value) edit_->SetText(value);
}

void TLinkControlToField::writeTyped(const QString& text) {
    if (!dataSet_ || !dataSet_->Active()) return;
    const QScopedValueRollback<bool> writing(writing_, true);
    dataSet_->EnsureEditing();
    dataSet_->FieldByName(fieldName_).SetAsString(text);
}
