#pragma once
// A two-way link between an edit and a field of a dataset. Whenever the dataset opens, loads,
// moves or changes, the edit shows the current record's value (empty when there is none). Every
// change typed into the edit is written into the current record at once: the first one typed
// while the dataset is empty adds the record (Append), later ones edit it. Typing while the
// dataset is closed writes nothing. A failure while writing goes to the default exception display.
#include "platform/data/DataSetEvents.h"

#include <QObject>
#include <QString>

class TDataSet;
class TEdit;

class TLinkControlToField : public QObject {
public:
    // The link belongs to the edit (it is destroyed with it) and lets go of a dataset that is
    // destroyed first.
    TLinkControlToField(TEdit* edit, TDataSet* dataSet, const QString& fieldName);

    QString fieldName() const { return fieldName_; }

private:
    void showCurrentValue();
    void writeTyped(const QString& text);

    TEdit* edit_;
    TDataSet* dataSet_;
    QString fieldName_;
    corvanta::data::Subscription subscription_;
    bool writing_ = false;
};
