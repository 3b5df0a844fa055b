/*
 * Converts the pipe-separated filter into Qt's form, then asks for a save file name through the
 * installed hook or through Qt's dialog. fileName_ changes only when a name is chosen.
 */
#include "platform/vcl/TSaveDialog.h"

#include "platform/vcl/UiHooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace corvanta {

QString qtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Example: "Excel|*.xlsx|All|*.a;*.b" gives "Excel (*.xlsx);;All (*.a *.b)". A description
    // that already has a parenthesis is kept as it is, and an unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts.at(i);
        entries << (description.contains(QLatin1Char('(')) ? description : description + " (" + patterns + ")");
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace corvanta

bool TSaveDialog::Execute() {
    const QString filter = corvanta::qtFileFilter(filter_);
    if (const auto& hook = corvanta::uiHooks().saveDialog) {
        const std::optional<QString> chosen = hook({owner_, filter, fileName_});
        if (!chosen) return false;
        fileName_ = *chosen;
        return true;
    }
    // Without an owner, the active window becomes the dialog's parent.
    QWidget* owner = owner_ ? owner_ : QApplication::activeWindow();
    // Replaces an existing file without asking, like the desktop dialog in its plain setting.
    const QString chosen = QFileDialog::getSaveFileName(owner, QString(), fileName_, filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return false;
    fileName_ = chosen;
    return true;
}
