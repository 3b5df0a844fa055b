#pragma once
// The file-save dialog. Goes through corvanta::uiHooks().saveDialog when one is installed.
#include <QString>

class QWidget;

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner = nullptr) : owner_(owner) {}

    // "Description|*.ext|Other|*.a;*.b" pairs; a text without '|' is taken as the pattern itself.
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Asks for a file name; true with FileName() set to the choice, false when cancelled.
    bool Execute();

private:
    QWidget* owner_;
    QString filter_;
    QString fileName_;
};

namespace corvanta {
// The filter in Qt's form: "Excel|*.xlsx|All|*.*" -> "Excel (*.xlsx);;All (*.*)"; a bare pattern stays.
QString qtFileFilter(const QString& filter);
}  // namespace corvanta
