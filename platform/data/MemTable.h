#pragma once
// A table held in memory, with its field definitions, optionally saved to a JSON file.
#include "platform/data/DB.h"

#include <QString>

class TFDMemTable : public TDataSet {
public:
    TFDMemTable() = default;

    // Opens the table empty (its rows live until Close).
    void CreateDataSet() { Open(); }

    // Writes field definitions and rows (a pending row is posted first); replaces the file.
    // Raises EDatabaseError naming the file when it cannot be written.
    void SaveToFile(const QString& path);
    // Replaces the rows (and, for a table without declared fields, the field definitions)
    // with the file's; leaves the table open on its first row. Declared fields take the
    // stored columns of the same name; missing ones are null. Raises EDatabaseError naming
    // the file when it cannot be read or parsed; the table then stays as it was.
    void LoadFromFile(const QString& path);

protected:
    void InternalOpen() override;
    void InternalRefresh() override {}

private:
    std::vector<Row> pendingRows_;  // rows read from a file, taken by the next open
};
